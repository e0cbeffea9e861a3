#include "driver/setup_mode.h"

#include "config/config_record.h"
#include "config/setup_dialogue.h"
#include "core/error_echo.h"
#include "core/run_end.h"
#include "core/trusted_config.h"
#include "screen/primitives.h"

namespace korvane {

namespace {

// A dialogue whose keys ran out (a script piped in that stops early) or that
// a signal stopped saves nothing: half the answers must never replace a good
// record. The shell's prompt comes below the frame, after the one line that
// says why.
[[noreturn]] void leaveSetupUnsaved(Program& p) {
  Console& console = p.platform.console;
  console.setCursor(Console::kRows, 1);
  console.setCursorVisible(true);
  if (const int signal = p.platform.stop.signalNumber(); signal != 0) {
    tellEndReason(p, "the setup was stopped by " + signalName(signal) + "; nothing was saved");
    RunEnd end = signalEnd(signal);
    end.closingLine = false;
    stopRun(p, end);
  }
  tellEndReason(p, "the input ended before the setup was done; nothing was saved");
  stopRun(p, {.exitCode = kExitCouldNotStart, .closingLine = false});
}

}  // namespace

RunEnd runSetupMode(Program& p) {
  Console& console = p.platform.console;
  if (console.crampedTerminal()) {
    // The dialogue draws at fixed places of the screen; on a smaller terminal
    // its prompts would be cut off, so it refuses before asking.
    tellEndReason(p, "the setup dialogue cannot be drawn here: " + console.crampedReason() + "; nothing was changed");
    stopRun(p, {.exitCode = kExitCouldNotStart, .closingLine = false});
  }
  try {
    if (std::unique_ptr<File> record = openConfigurationFile(p, {p.run.configFile})) {
      loadConfiguration(p, readConfigRecord(*record));
    }
    runSetupDialogue(p);
  } catch (const InputEnded&) {
    leaveSetupUnsaved(p);
  } catch (const RunError&) {
    // The error handler clears the screen in the current colour: the working
    // colour, not the blue of the last input field.
    console.setColour(3);
    throw;
  }
  return {.closingLine = false};
}

}  // namespace korvane
