#include "app/Commands.h"

namespace app {

void AddSaveCommands(CommandLine& commandLine) {
    (void)commandLine;
}

}  // namespace app
