// A stand-in for the summaries and suppliers plug-ins in tests, built once under each name: its
// ShowForm appends its name, "|", the text it was given (or "(null)") and "#\n" to the file named by
// CLINORA_REGISTRO_PLUGIN, so that a test sees each call and what it carried.
#include <stdio.h>
#include <stdlib.h>

extern "C" __attribute__((visibility("default"))) int ShowForm(const char* testo)
{
    const char* registro = getenv("CLINORA_REGISTRO_PLUGIN");
    if (!registro) return 0;
    FILE* f = fopen(registro, "ab");
    if (!f) return 0;
    fprintf(f, "%s|%s#\n", NOME_PLUGIN, testo ? testo : "(null)");
    fclose(f);
    return 1;
}
