#include "desktop/program.h"

#include "desktop/headless_run.h"
#include "desktop/options.h"
#include "desktop/stop_request.h"
#include "desktop/window_run.h"

namespace desktop {

int runProgram(int argc, char** argv, const HostingApp* app) {
    Options options;
    if (const auto status = parseOptions(argc, argv, options)) return *status;
    // A Java VM keeps the stop signals for its own orderly exit (and checks that nobody takes them).
    if (app == nullptr) catchStopSignals();
    if (options.headless) return runHeadless(options, app);
    return options.script.empty() ? runWindow(options, app) : runDemo(options, app);
}

}  // namespace desktop
