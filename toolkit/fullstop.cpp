#include "fullstop.h"

std::string WithFullStop(std::string_view Message)
{
    std::string Result(Message);
    if (!Result.empty() && static_cast<unsigned char>(Result.back()) > static_cast<unsigned char>('.'))
        Result.push_back('.');
    return Result;
}
