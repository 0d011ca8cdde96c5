#include "errors.h"

#include <utility>

EQuadraneError::EQuadraneError(std::string Message)
    : FMessage(std::move(Message))
{
}

const char* EQuadraneError::what() const noexcept
{
    return FMessage.c_str();
}

const std::string& EQuadraneError::Message() const noexcept
{
    return FMessage;
}

namespace {

// The conversion message, with Text quoted byte for byte.
std::string ConvertMessage(std::string_view Text)
{
    std::string Message;
    Message.reserve(Text.size() + 48);
    Message += '\'';
    Message += Text;
    Message += "' n'est pas une valeur entière correcte";
    return Message;
}

} // namespace

EConvertError::EConvertError(std::string_view Text)
    : EQuadraneError(ConvertMessage(Text))
{
}

EInvalidOp::EInvalidOp()
    : EQuadraneError("Opération en virgule flottante incorrecte")
{
}
