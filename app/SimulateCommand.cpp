#include "app/Commands.h"

namespace app {

void AddSimulateCommand(CommandLine& commandLine) {
    (void)commandLine;
}

}  // namespace app
