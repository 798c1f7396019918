// A dBASE III table file (.dbf) written from engine rows, for the programs that take lists as dBASE
// files: the 32-byte header (marked Windows-1252), one 32-byte descriptor per field, fixed-width records
// in Windows-1252, the end mark. Texts become character fields of their width (memos at most 254 characters),
// dates "D" (yyyymmdd), logicals "L", numbers "N" (amounts with two decimals); pictures and times are left
// out.
#pragma once

#include "platform/engine/Record.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace clinora::grid {

struct CampoDbase
{
    int sorgente = 0; // the engine field it takes its values from
    std::string nome; // at most 10 characters, upper case, unique
    char tipo = 'C';
    int lunghezza = 0;
    int decimali = 0;
};

class DbaseWriter
{
public:
    // The header's code-page mark (the language driver byte) of Windows-1252, the records' encoding.
    static constexpr unsigned char kCodePageWindows1252 = 0x57;

    // The dBASE fields of a table's engine fields.
    static std::vector<CampoDbase> Campi(const std::vector<engine::FieldDesc>& campi);

    explicit DbaseWriter(const std::vector<engine::FieldDesc>& campi) : campi_(Campi(campi)) {}
    const std::vector<CampoDbase>& campi() const { return campi_; }

    void Aggiungi(const engine::Record& record);
    // The whole file; `oggi` is the date of the last update in the header.
    std::string Contenuto(int anno, int mese, int giorno) const;

private:
    std::vector<CampoDbase> campi_;
    std::vector<std::string> record_;
};

} // namespace clinora::grid
