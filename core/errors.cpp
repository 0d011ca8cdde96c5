/*
 * Builds the core's exceptions: derived constructors compose the whole message, and the base
 * stores it with the span of any quoted input for the accessors to return.
 */
#include "errors.h"

#include <cassert>
#include <utility>

EQuadraneError::EQuadraneError(std::string Message)
    : FMessage(std::move(Message))
{
}

EQuadraneError::EQuadraneError(std::string Message, std::size_t QuoteStart, std::size_t QuoteLength)
    : FMessage(std::move(Message))
    , FQuoteStart(QuoteStart)
    , FQuoteLength(QuoteLength)
{
    // Tests FMessage because Message has been moved from; subtracting, unlike adding QuoteStart
    // and QuoteLength, cannot wrap.
    assert(QuoteStart <= FMessage.size() && QuoteLength <= FMessage.size() - QuoteStart);
}

const char* EQuadraneError::what() const noexcept
{
    return FMessage.c_str();
}

const std::string& EQuadraneError::Message() const noexcept
{
    return FMessage;
}

std::size_t EQuadraneError::QuoteStart() const noexcept
{
    return FQuoteStart;
}

std::size_t EQuadraneError::QuoteLength() const noexcept
{
    return FQuoteLength;
}

namespace {

// The conversion message, with Text quoted byte for byte.
std::string ConvertMessage(std::string_view Text)
{
    std::string Message;
    // The fixed text takes 41 bytes in UTF-8, so 48 spares the appends a reallocation.
    Message.reserve(Text.size() + 48);
    Message += '\'';
    Message += Text;
    Message += "' n'est pas une valeur entière correcte";
    return Message;
}

} // namespace

// Offset 1 skips the opening apostrophe: for the text 12a the message begins '12a' and the quote
// has start 1, length 3.
EConvertError::EConvertError(std::string_view Text)
    : EQuadraneError(ConvertMessage(Text), 1, Text.size())
{
}

EInvalidOp::EInvalidOp()
    : EQuadraneError("Opération en virgule flottante incorrecte")
{
}
