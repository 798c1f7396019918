// Messages of the engine's result codes and the last failure of each thread.
#include "platform/engine/Result.h"

#include <cstdio>

namespace clinora::engine {

namespace {
// Turns result codes into Italian text and keeps one failure record per thread. fail() writes
// g_last, taking its text from message(), which searches kMessages; lastError() reads the record
// back and clearLastError() empties it. A successful call writes nothing here, so an old failure
// stays readable until the next fail() or clear. As the record is thread_local, it needs no lock
// and must be read on the thread that failed.
thread_local ErrorInfo g_last;

struct Msg
{
    Result code;
    const char* text;
};
constexpr Msg kMessages[] = {
    {rc::Ok, "Operazione riuscita"},
    {rc::BeginOfTable, "Inizio della tabella"},
    {rc::EndOfTable, "Fine della tabella"},
    {rc::NoCurrentRecord, "Nessun record corrente"},
    {rc::RecordNotFound, "Record non trovato"},
    {rc::EndOfBlob, "Fine del campo BLOB"},
    {rc::ReadError, "Errore di lettura del file"},
    {rc::WriteError, "Errore di scrittura del file"},
    {rc::DataCorrupt, "File danneggiato"},
    {rc::HeaderCorrupt, "Il file non è una tabella valida o la sua intestazione è danneggiata"},
    {rc::OutOfMemory, "Memoria insufficiente"},
    {rc::KeyViolation, "Violazione di chiave: esiste già un record con questa chiave"},
    {rc::RequiredField, "Valore non valido per il campo"},
    {rc::InvalidParameter, "Parametro non valido"},
    {rc::InvalidHandle, "Riferimento non valido o già chiuso"},
    {rc::TableNotFound, "File non trovato"},
    {rc::NoSuchField, "Campo inesistente"},
    {rc::NoSuchIndex, "Indice inesistente"},
    {rc::TableExists, "La tabella esiste già"},
    {rc::IndexExists, "L'indice esiste già"},
    {rc::InvalidDescriptor, "Descrizione dei campi o degli indici non valida"},
    {rc::TableBusy, "La tabella è occupata da un altro utente"},
    {rc::TooManyTables, "Troppe tabelle aperte insieme"},
    {rc::TableReadOnly, "La tabella è aperta in sola lettura"},
    {rc::NotSupported, "Operazione non supportata"},
    {rc::LockedByOther, "Record bloccato da un altro utente"},
    {rc::TableInUse, "Tabella in uso da un altro utente"},
    {rc::AlreadyLocked, "Record già bloccato da questa sessione"},
    {rc::NotLocked, "Record non bloccato"},
    {rc::LockServiceError, "Cartella dei blocchi non disponibile"},
    {rc::TransactionActive, "Transazione già aperta"},
    {rc::NoTransaction, "Nessuna transazione aperta"},
    {rc::SqlSyntax, "Errore di sintassi nell'istruzione SQL"},
    {rc::SqlExecution, "Errore nell'esecuzione dell'istruzione SQL"},
    {rc::SqlParameter, "Parametro dell'istruzione SQL non valido"},
};
} // namespace

// The reference is to this thread's live record, so the next fail() or clearLastError() here
// changes what it shows; copy it to keep it.
const ErrorInfo& lastError()
{
    return g_last;
}

void clearLastError()
{
    g_last = ErrorInfo{};
}

// A code outside kMessages gets its number instead: 12345 gives "Errore del motore database
// 12345".
std::string message(Result code)
{
    for (const Msg& m : kMessages)
        if (m.code == code) return m.text;
    char buf[64];
    std::snprintf(buf, sizeof buf, "Errore del motore database %u", unsigned(code));
    return buf;
}

// Replaces the whole record, so contexts left out become empty. The new strings are built before
// the old contexts are overwritten, so a caller may pass those contexts again.
Result fail(Result code, std::string_view c1, std::string_view c2, std::string_view c3, std::string_view c4)
{
    g_last.code = code;
    g_last.text = message(code);
    g_last.contexts = {std::string(c1), std::string(c2), std::string(c3), std::string(c4)};
    return code;
}

} // namespace clinora::engine
