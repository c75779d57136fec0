#include "app/Commands.h"

namespace app {

void AddGameCommand(CommandLine& commandLine) {
    (void)commandLine;
}

}  // namespace app
