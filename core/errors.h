// The two errors that a rejected input raises, and their common base.
//
// Each carries its whole message, as UTF-8 and without a final full stop:
// the application's report of an error adds the full stop where it belongs.
#pragma once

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

private:
    std::string FMessage;
};

// A text that is not a whole number in the accepted forms. The message
// quotes the text exactly as it was passed in.
class EConvertError : public EQuadraneError {
public:
    explicit EConvertError(std::string_view Text);
};

// A negative odd number: its square root is an invalid operation.
class EInvalidOp : public EQuadraneError {
public:
    EInvalidOp();
};
