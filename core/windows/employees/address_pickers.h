// The pickers of the address classifier, one a level, which the employee
// form opens with PendingRequest 4 from the "..." beside each address part:
//
//   k1o   "Выбрать регион"             every region, narrowed by the name typed
//   k2r   "Выбор района"               the districts of the region picked
//                                      (kodreg) once the employee has a region
//   k3g   "Выбор города"               the towns of the region picked, or of
//                                      its district picked (kodreg and kodrai)
//                                      once the employee has a district too
//   k4np  "Выбор населенного пункта"   the settlements of the district picked
//                                      (kodrai) once the employee has a district
//   K5ul  "Выбрать улицу"              the streets of the town picked (kodtow)
//                                      or of the settlement picked (kodnas),
//                                      when the employee has exactly one of them
//
// Otherwise each shows its whole level, narrowed as the name is typed. Each
// answers LastResponse 1 with the chosen row in its table's buffer (K1O,
// K2RN, K3G, K4NP, K5UL), 2 with the buffer as it was.
//
// Run on the caller's thread while it holds the run token.
#pragma once

namespace zelvo {

void k1o();
void k2r();
void k3g();
void k4np();
void K5ul();

}  // namespace zelvo
