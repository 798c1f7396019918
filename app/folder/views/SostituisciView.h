// The dialog "Sostituisci Prestazioni": the code to find, the price-list codes to replace it with, the
// descriptions and prices, the final price before and after; "Sostituisci" tries a replacement on the
// working copy, "Ok" (enabled after one) applies them all, "Annulla" leaves everything as it was.
#pragma once

namespace clinora::folder {

class TSostDialog;

bool EseguiSostDialog(TSostDialog& logica);

} // namespace clinora::folder
