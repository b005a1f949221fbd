#pragma once
// Start and end of the persistence library: the class registry and the library's own classes.
void PersistInitialize();
void PersistFinalize();
