// The plug-ins of the main program.
#include "app/shell/Moduli.h"

#include "platform/path/Path.h"

namespace clinora::shell {

// Loads a plug-in library on demand, hands it the archive list as text and unloads it when another
// is asked for. Apri keeps one slot per plug-in, finds the library by NomeLibreria and passes the
// text of ElencoArchivi to its entry point; Libera empties the slots.
std::string ElencoArchivi(const core::TFileDB& archivi)
{
    std::string testo;
    for (std::size_t i = 0; i < archivi.Archivi.size(); ++i) {
        const auto& a = archivi.Archivi[i];
        // A missing archive keeps its line, as in "1=", so the numbers still match the positions
        // in `Archivi`.
        testo += std::to_string(i) + "=" + (a ? a->Percorso : std::string()) + "\r\n";
    }
    return testo;
}

const char* ModuliAggiuntivi::NomeLibreria(Modulo m)
{
    switch (m) {
    case Modulo::Riepiloghi:
        return "ClSumDyn";
    case Modulo::Fornitori:
        return "ClSupDyn";
    case Modulo::Statistiche:
        return "clstatdyn";
    }
    return "";
}

bool ModuliAggiuntivi::Apri(Modulo m, const std::filesystem::path& cartella, const core::TFileDB& archivi)
{
    const ui::WaitCursor attesa;
    // The other plug-ins are unloaded first; the one asked for stays loaded and is used again.
    for (std::size_t i = 0; i < moduli_.size(); ++i)
        if (i != indice(m)) moduli_[i].reset();
    std::optional<module::Module>& modulo = moduli_[indice(m)];
    if (!modulo) {
        try {
            modulo.emplace(module::Module::load(cartella, NomeLibreria(m)));
        } catch (const module::ModuleError&) {
            // Only this plug-in reports a failed load in a box; the others just return false.
            if (m == Modulo::Riepiloghi)
                ui::messageBox((cartella / NomeLibreria(m)).string(), "Modulo non caricato", ui::Icon::None,
                               ui::Buttons::Ok, ui::Owner{});
            return false;
        }
    }
    if (!modulo->has(kShowForm)) return false;
    ShowFormFn* showForm = modulo->entry<ShowFormFn>(kShowForm);
    // The text lives until the call returns; the plug-in copies what it keeps.
    const std::string elenco = ElencoArchivi(archivi);
    (void)showForm(elenco.empty() ? nullptr : elenco.c_str()); // its answer means nothing
    return true;
}

void ModuliAggiuntivi::Libera()
{
    for (auto& m : moduli_)
        m.reset();
}

} // namespace clinora::shell
