// How the command ends on a signal: a file-size limit is a write error
// like a full disk, not the end of the run, and an interrupt or a
// termination removes the temporary files of the outputs being written
// before the command ends as the signal asks.
#ifndef QUOR_HOST_SIGNALS_H
#define QUOR_HOST_SIGNALS_H

namespace quor {

void handle_signals();

}  // namespace quor

#endif
