// The program's look over the platform's widget style.
#pragma once

// Sets the application's style: the platform's own, except that every drop-down list opens
// below its box. Styles that open the list over the box with the current entry on it move the
// entries under the pointer, so a click meant for the box picks a neighbouring entry. Call it
// once the application object exists; calling it again changes nothing.
void InstallStationStyle();
