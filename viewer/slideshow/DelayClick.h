#pragma once
#include "engines/show/DelayMachine.h"

#include <QString>
#include <optional>

class FormTimer;

// A click on a show's "slower", "faster" or "power" button: the slide timer gets the new
// delay (a running show starts its count anew, a stopped one stays stopped) and `saved` the
// delay the power show keeps. nullopt for any other key.
std::optional<DelayMachine::Outcome> applyDelayClick(const QString& key, FormTimer* slideTimer, int& saved);
