// dravo-tool render <what> ...: pictures drawn by the game's own renderers through the OpenGL backend; each
// renderer's file registers its subcommand.
#include "tools/commands/DravoTool.h"

namespace render_command {
namespace {

const ToolCommandRegistration kRegistration("render", "draws cars, objects, scenarios and the race display");

} // namespace
} // namespace render_command
