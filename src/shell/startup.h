#pragma once

// Takes the program from its entry to the event loop and back out.
namespace Startup {

// Creates the application object from the command line, runs Setup, opens the
// first window and runs the event loop; returns the exit code. An exception
// that escapes any step goes to the unhandled-exception handler.
int Main(int &argc, char **argv);
// Turns on high-density support and creates the application object.
void Setup(int &argc, char **argv);
// Creates the one Typorama application object.
void CreateApplication(int &argc, char **argv);
// Opens the main window as the program's first window.
void OpenDefaultWindow();
// Destroys the application object made by CreateApplication.
void Finish();

} // namespace Startup
