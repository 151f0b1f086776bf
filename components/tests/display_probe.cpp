// Starts the application object and exits; run by the tests without a display.
#include "components/TApplication.h"

int main(int argc, char* argv[])
{
    Application->Initialize(argc, argv);
    return 0;
}
