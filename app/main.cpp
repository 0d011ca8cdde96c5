// The program entry: starts the application, creates the main window, runs
// the message loop until the window closes, and ends.
#include "toolkit/tapplication.h"
#include "ui/tform1.h"

int main(int argc, char* argv[])
{
    TApplication Program(argc, argv);
    Program.Initialize();
    Program.CreateForm(Form1);
    return Program.Run();
}
