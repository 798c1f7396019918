// clinora-prepara <folder>: prepares the working folder that `make run` starts the suite in (see
// PreparaDati.h) and says in one line what it made. Exit code 1 when it failed.
#include "app/shell/PreparaDati.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: %s CARTELLA\n", argv[0]);
        return 2;
    }
    // The pictures are drawn without a screen.
    int argcQt = 3;
    char nome[] = "clinora-prepara", opzione[] = "-platform", piattaforma[] = "offscreen";
    char* argvQt[] = {nome, opzione, piattaforma, nullptr};
    const QGuiApplication app(argcQt, argvQt);
    const clinora::shell::EsitoPreparazione esito = clinora::shell::PreparaCartellaDati(argv[1]);
    if (!esito.ok) {
        std::fprintf(stderr, "clinora-prepara: %s\n", esito.errore.c_str());
        return 1;
    }
    if (!esito.creati.empty()) {
        std::string elenco;
        for (const std::string& c : esito.creati)
            elenco += (elenco.empty() ? "" : ", ") + c;
        const bool listino =
            std::find(esito.creati.begin(), esito.creati.end(),
                      std::string("codici/") + clinora::shell::kListinoIniziale) != esito.creati.end();
        std::printf("clinora-prepara: %s pronta (creati: %s)%s\n", argv[1], elenco.c_str(),
                    listino ? "; i prezzi del listino sono d'esempio, da rivedere" : "");
    }
    return 0;
}
