// The assembled program: every library, plug-in and view that the shipped Clinora puts together,
// installed by one call before the application object starts. The program's entry point calls it, and
// so does the test that drives a day through the whole program, so that both run the same pieces.
#pragma once

namespace clinora::shell {

// Installs, in this order: the views of the main program and of the patient folder window (with the
// dialog views of the libraries they link), the maintenance library's work area and rebuild, the links
// to the outside programs, and the appointment book (GETAGENDA, "SELECTAGENDA" to its frame,
// "CERCAAPPUNTPAZIENTE" by its window class). The libraries loaded by name for each use (clacct32,
// clpick32, climg5, cltimer5, ClSumDyn, ClSupDyn, clstatdyn) are found beside the program when their
// command runs. Calling it again installs the same pieces again.
void InstallaProgramma();

} // namespace clinora::shell
