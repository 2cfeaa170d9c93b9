/*
 * Makes the application, shows its main window, then returns whatever the application's Run
 * returns.
 */
#include "application.h"
#include "zavir2.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    TZavir2 window;
    window.show();
    return application.Run();
}
