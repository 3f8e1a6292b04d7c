// quor: compiles resource scripts into a resource file, decompiles
// resource files into a script, and lists what a resource file holds.
// A thin caller of libquor's exported interface.
#include "commands.h"
#include "signals.h"

int main(int argc, char** argv)
{
	quor::handle_signals();
	return quor::run_command_line(argc, argv);
}
