// Where an error that leaves a control's event handler is reported.
#pragma once

// A report of the exception being handled; it never throws.
using THandlerErrorReport = void (*)() noexcept;

// Makes Report the report of every handler's error; nullptr for none. The
// application object sets it while it lives.
void SetHandlerErrorReport(THandlerErrorReport Report);

// Reports the exception being handled through the report set, or drops it
// when none is. Call only inside a catch block. Never throws.
void ReportHandlerError() noexcept;
