#include "handlererror.h"

namespace {

THandlerErrorReport Current = nullptr;

} // namespace

void SetHandlerErrorReport(THandlerErrorReport Report)
{
    Current = Report;
}

void ReportHandlerError() noexcept
{
    if (Current != nullptr)
        Current();
}
