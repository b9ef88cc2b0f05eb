#pragma once
// The SOAP registrations made once at start-up, in the order on which look-ups by name rely: the
// earliest registration of a (namespace, XML name) pair answers, so the map binding comes first.
namespace tarnivo {

// Safe to call more than once; the program entry and the tests call it. Also installs the
// services that the client library reaches through its own seams (the web geocoder).
void RegisterServiceTypes();

}  // namespace tarnivo
