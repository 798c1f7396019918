// The entries of the imaging plug-in, looked up by name by the programs that load it.
#pragma once

extern "C" {

// The modal "Foto" window on the photo of the patient whose "Codice Cliente" is `patientCode`, in the
// table `tablePath`, picture field `blobField`, over the process's open database. True when closed with
// OK and the record written; false on cancel, on any failure (shown in a box) and when no row has the
// code (then no window opens). `owner` (a QWidget*, may be null) is brought forward afterwards.
// Nothing is thrown.
bool MOSTRAFOTO(const char* tablePath, const char* blobField, int patientCode, void* owner) noexcept;
}
