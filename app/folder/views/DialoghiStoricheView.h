// The views of the historical folders' dialogs: each lays out the controls of its logic class
// (CartelleStoriche.h), forwards every button and choice to it and closes on OK only when the logic's
// CanClose agrees. Installed with the folder window's other views.
#pragma once

namespace clinora::folder {

class TCartelleDial;
class TAnamnesiDial;
class TCartelleFondi;
class TCartelleRiordina;
class TStoricoDial;

bool EseguiCartelleDial(TCartelleDial& logica);
bool EseguiAnamnesiDial(TAnamnesiDial& logica);
bool EseguiCartelleFondi(TCartelleFondi& logica);
bool EseguiCartelleRiordina(TCartelleRiordina& logica);
bool EseguiStoricoDial(TStoricoDial& logica);

} // namespace clinora::folder
