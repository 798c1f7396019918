// The list of fiscal headers.
#include "accounting/Intestazioni.h"

#include "dbkit/FileIni.h"
#include "dbkit/Intestazione.h"
#include "platform/path/Path.h"
#include "platform/profile/IniFile.h"
#include "platform/text/Text.h"

namespace clinora::accounting {

void RiempiIntestazioni(core::TListBoxData& lista, const std::filesystem::path& fileFatture,
                        const std::filesystem::path& fileUtente)
{
    using dbkit::TIntestazione;
    const profile::IniFile elenco(fileFatture);
    // Entries already in the list are not considered for the default; the search below starts at
    // the first one appended here.
    const int primo = lista.GetCount();
    if (fileFatture.empty() || !elenco.hasSection(TIntestazione::kSezioneElenco)) {
        lista.AddString(TIntestazione::kNomeStandard);
    } else {
        // Names that fail the check are dropped without a substitute, so a section holding only
        // such names adds nothing.
        for (const std::string& nome : elenco.keys(TIntestazione::kSezioneElenco))
            if (path::isPlainName(nome)) lista.AddString(nome);
    }

    const std::string predefinita =
        fileUtente.empty() ? std::string(TIntestazione::kNomeStandard)
                           : profile::IniFile(fileUtente)
                                 .readString(TIntestazione::kSezioneDefault, TIntestazione::kChiaveDefault,
                                             TIntestazione::kNomeStandard);
    // An earlier selection is dropped even if no default is found afterwards.
    lista.SelIndices.clear();
    for (int i = primo; i < lista.GetCount(); ++i)
        if (text::equalsNoCase(lista.Strings[static_cast<std::size_t>(i)], predefinita)) {
            // The first match ends the search, so names differing only in case cannot both be
            // selected.
            lista.Select(i);
            return;
        }
}

void RiempiIntestazioni(core::TListBoxData& lista)
{
    const dbkit::CFileIni* ini = dbkit::cFileIni();
    if (!ini) {
        // With both paths empty, the standard name is the only one added and also the default, so
        // it ends up selected.
        RiempiIntestazioni(lista, {}, {});
        return;
    }
    RiempiIntestazioni(lista, path::toNative(ini->GetFileIni(dbkit::e_sec_type::Fatture)),
                       path::toNative(ini->GetFileIni(dbkit::e_sec_type::Utente)));
}

} // namespace clinora::accounting
