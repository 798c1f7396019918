// The zone file: reading, writing, backups and the editor's save.
#include "tools/zones/FileZone.h"

#include "platform/ui/Ui.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

namespace clinora::zones {

namespace fs = std::filesystem;

namespace {

// Converts chart zones between text lines and Zona records, and stores them on disk. Reading goes
// from CaricaZone, which decodes the bytes, through LeggiZoneVerificate, which splits lines and
// counts the bad ones, to leggiRiga, which parses one. Saving goes from SalvaZone, which settles
// the destination with the user, through CopiaRiserva to ScriviTesto, with TestoZone supplying the
// text. The encoding found on reading is handed back to the caller, who passes it in again when
// saving.
bool spazio(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words are views into riga, so they must not outlive its text. Runs of blanks count as one
// separator and yield no empty words.
std::vector<std::string_view> parole(std::string_view riga)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < riga.size()) {
        while (i < riga.size() && spazio(riga[i]))
            ++i;
        const std::size_t inizio = i;
        while (i < riga.size() && !spazio(riga[i]))
            ++i;
        if (i > inizio) out.push_back(riga.substr(inizio, i - inizio));
    }
    return out;
}

// Needs seven whole numbers and a name; further words are ignored. "10 10 30 30 0 5 5 A b" gives a
// zone named "A", with direction 0 and text point (5, 5).
std::optional<Zona> leggiRiga(std::string_view riga)
{
    if (riga.empty() || riga.front() == '\r' || riga.find(';') != std::string_view::npos) return std::nullopt;
    const auto p = parole(riga);
    if (p.size() < 8) return std::nullopt;
    std::array<int, 7> n{};
    for (std::size_t i = 0; i < n.size(); ++i) {
        const auto v = Intero(p[i]);
        if (!v) return std::nullopt;
        n[i] = *v;
    }
    Zona z;
    z.X = n[0];
    z.Y = n[1];
    z.X1 = n[2];
    z.Y1 = n[3];
    z.direzione = n[4];
    z.XT = n[5];
    z.YT = n[6];
    z.nome = std::string(p[7]);
    return z;
}

// Makes two spellings of a folder comparable: "/dati/Sfondi/" and "/dati/x/../sfondi" both become
// "/dati/sfondi". The size test keeps a bare "/" from becoming empty.
std::string cartellaMinuscola(const fs::path& cartella)
{
    std::string s = cartella.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return text::toLower(s);
}

} // namespace

std::optional<int> Intero(std::string_view s)
{
    int v = 0;
    const char* fine = s.data() + s.size();
    // from_chars accepts a minus but not a plus, so the plus is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [p, ec] = std::from_chars(s.data(), fine, v);
    // Stopping before the end rejects "12a", and ec rejects a number too large for int.
    if (ec != std::errc() || p != fine || s.empty()) return std::nullopt;
    return v;
}

std::string_view ParolaDirezione(int direzione)
{
    static constexpr std::array<std::string_view, 4> parole = {"Sinistra", "Alto", "Destra", "Basso"};
    if (direzione < 0 || direzione > 3) return {};
    return parole[static_cast<std::size_t>(direzione)];
}

std::optional<std::string> NomeNonValido(std::string_view nome, std::size_t massimo)
{
    if (nome.empty()) return "Il nome non può essere vuoto.";
    for (char c : nome)
        if (spazio(c) || c == '\n') return "Il nome non può contenere spazi: \"" + std::string(nome) + "\".";
    if (nome.find(';') != std::string_view::npos)
        return "Il nome non può contenere \";\": \"" + std::string(nome) + "\".";
    std::size_t caratteri = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "città" has 6 bytes but
    // counts as 5.
    for (unsigned char c : nome)
        if ((c & 0xC0) != 0x80) ++caratteri;
    if (caratteri > massimo)
        return "Il nome \"" + std::string(nome) + "\" supera " + std::to_string(massimo) + " caratteri.";
    return std::nullopt;
}

fs::path PercorsoZone(const fs::path& immagine)
{
    return fs::path(immagine).replace_extension(".txt");
}

fs::path PercorsoNomi(const fs::path& immagine)
{
    return fs::path(immagine).replace_extension(".ncz");
}

std::vector<Zona> LeggiZone(std::string_view testo)
{
    return LeggiZoneVerificate(testo).zone;
}

LetturaZone LeggiZoneVerificate(std::string_view testo)
{
    LetturaZone out;
    std::size_t numero = 0;
    while (!testo.empty()) {
        // A last line without LF is still read: substr takes the rest and remove_prefix then
        // empties the text, which ends the loop.
        const std::size_t lf = testo.find('\n');
        std::string_view riga = testo.substr(0, lf);
        testo.remove_prefix(lf == std::string_view::npos ? testo.size() : lf + 1);
        ++numero;
        if (auto z = leggiRiga(riga)) {
            out.zone.push_back(std::move(*z));
            continue;
        }
        if (!riga.empty() && riga.back() == '\r') riga.remove_suffix(1);
        const bool vuota = std::all_of(riga.begin(), riga.end(), spazio);
        // "1 2 3" is too short to be counted, while "10 10 30 30 0 5 x A" is long enough and fails
        // on "x", so it counts as an error. The header line is passed over for its ";".
        if (riga.size() < kMinRigaZona || vuota || riga.find(';') != std::string_view::npos) continue;
        // The old count is tested before it is raised, so only the first bad line stores its
        // number.
        if (out.righeErrate++ == 0) out.primaRigaErrata = numero;
    }
    return out;
}

std::string TestoZone(const std::vector<Zona>& zone)
{
    std::string out(kIntestazioneZone);
    out += kFineRiga;
    for (const Zona& z : zone) {
        // The order must match the indexes that leggiRiga assigns, or saved zones would read back
        // with swapped coordinates.
        for (int n : {z.X, z.Y, z.X1, z.Y1, z.direzione, z.XT, z.YT}) {
            out += std::to_string(n);
            out += ' ';
        }
        out += z.nome;
        out += kFineRiga;
    }
    return out;
}

FileZone CaricaZone(const fs::path& file)
{
    FileZone f;
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    if (!fs::is_regular_file(file, ec) || !in) return f;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    f.esiste = true;
    // decode also records the encoding, which the editor keeps so that a save writes the file back
    // in it.
    LetturaZone l = LeggiZoneVerificate(text::decode(bytes, &f.codifica));
    f.zone = std::move(l.zone);
    f.righeErrate = l.righeErrate;
    f.primaRigaErrata = l.primaRigaErrata;
    return f;
}

bool CopiaRiserva(const fs::path& file, std::string_view estensione)
{
    std::error_code ec;
    // With no file there is nothing to lose, so this counts as success.
    if (!fs::exists(file, ec)) return true;
    fs::copy_file(file, fs::path(file).replace_extension(estensione), fs::copy_options::overwrite_existing,
                  ec);
    return !ec;
}

bool ScriviTesto(const fs::path& file, std::string_view testo, text::Encoding codifica)
{
    // Written beside and renamed over the file, so a failing disk leaves the old file whole.
    fs::path temporaneo = file;
    temporaneo += ".new";
    {
        std::ofstream out(temporaneo, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        const std::string bytes = text::encode(testo, codifica);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed by hand so that an error in flushing the last bytes is seen before the rename
        // replaces the old file.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temporaneo, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporaneo, file, ec);
    if (ec) {
        fs::remove(temporaneo, ec);
        return false;
    }
    return true;
}

bool SalvaZone(const fs::path& immagine, const fs::path& cartellaSfondi, const std::vector<Zona>& zone,
               text::Encoding codifica, fs::path& fileZone)
{
    fs::path destinazione = PercorsoZone(immagine);
    // The question is asked only when the folders differ; otherwise the zones go beside the
    // picture at once.
    if (cartellaMinuscola(immagine.parent_path()) != cartellaMinuscola(cartellaSfondi)) {
        const std::string domanda =
            "Il percorso dell'immagine " + immagine.string() + "\rnon è nella cartella predefinita " +
            cartellaSfondi.string() +
            "\r\rVuoi copiare il file nella cartella predefinita per gli sfondi grafici?";
        switch (ui::messageBox(domanda, "Conferma copia", ui::Icon::Question, ui::Buttons::YesNoCancel)) {
        case ui::Answer::Yes: {
            const fs::path copia = cartellaSfondi / immagine.filename();
            std::error_code ec;
            // A picture of the same name already in the backgrounds folder is replaced.
            fs::copy_file(immagine, copia, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                ui::messageBox("Errore durante la copia", "Errore", ui::Icon::Error);
                return false;
            }
            destinazione = PercorsoZone(copia);
            break;
        }
        case ui::Answer::No:
            break;
        // Any answer other than yes or no cancels the save before anything is written.
        default:
            return false;
        }
    }
    // A backup that cannot be made does not stop the save: the file itself is replaced whole or not.
    (void)CopiaRiserva(destinazione, ".~txt");
    if (!ScriviTesto(destinazione, TestoZone(zone), codifica)) {
        ui::messageBox("Errore nella creazione del file", "Errore", ui::Icon::Error);
        return false;
    }
    // Set only after a successful write, so on false the caller's path is unchanged.
    fileZone = destinazione;
    return true;
}

} // namespace clinora::zones
