// The imaging library's stand-in for the folder window's tests: built as "climg5" in a folder of its
// own, its MOSTRAFOTO and MOSTRASFONDI hand their arguments to the hooks a test installs, so the
// folder window's calls can be followed without a photo window or a chooser opening.
#pragma once

extern "C" {

struct Climg5Prova
{
    bool (*foto)(void* contesto, const char* tabella, const char* campo, int codice, void* owner);
    int (*sfondi)(void* contesto, char* buffer, void* owner);
    void* contesto;
};

// Installs `prova` (kept by address; null: none, and the entries answer false and 0).
void Climg5ProvaImposta(const Climg5Prova* prova);
}
