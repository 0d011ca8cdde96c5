// Ends a message loop that should have ended by itself, so that a test
// fails instead of hanging.
#pragma once

#include <QTimer>

class TLoopGuard {
public:
    // Quits the application's message loop if it is still running
    // TimeoutMs after construction. Only a hang guard: a loop that ends as
    // it should is over long before.
    explicit TLoopGuard(int TimeoutMs = 10000);

private:
    QTimer FTimer;
};
