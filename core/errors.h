// The two errors that a rejected input raises, and their common base.
//
// Each carries its whole message, as UTF-8 and without a final full stop:
// the application's report of an error adds the full stop where it belongs.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>

// Base of every error that the factoring core raises.
class EQuadraneError : public std::exception {
public:
    explicit EQuadraneError(std::string Message);

    // The message, NUL-terminated. A message that holds a NUL byte (the text
    // of the input box may) is cut there; Message() keeps all of it.
    const char* what() const noexcept override;
    const std::string& Message() const noexcept;

    // Where the message quotes a text given to the core, in bytes of
    // Message(): the offset of the quoted text's first byte and its length.
    // Both are 0 for a message that quotes none.
    std::size_t QuoteStart() const noexcept;
    std::size_t QuoteLength() const noexcept;

protected:
    // For a message whose bytes from QuoteStart, QuoteLength of them,
    // quote a given text; QuoteStart + QuoteLength is at most the
    // message's length.
    EQuadraneError(std::string Message, std::size_t QuoteStart, std::size_t QuoteLength);

private:
    std::string FMessage;
    std::size_t FQuoteStart = 0;
    std::size_t FQuoteLength = 0;
};

// A text that is not a whole number in the accepted forms. The message
// quotes the text exactly as it was passed in, from its second byte.
class EConvertError : public EQuadraneError {
public:
    explicit EConvertError(std::string_view Text);
};

// A negative odd number: its square root is an invalid operation.
class EInvalidOp : public EQuadraneError {
public:
    EInvalidOp();
};
