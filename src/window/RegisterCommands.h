#pragma once

#include "lang/LanguageMessage.h"
#include "register/RegisterLocation.h"

#include <variant>

class TfrmEdit;

// The register this run of the window uses, wherever the window reaches it
// (recording, the register window, the site window): the one --register names;
// else, in training mode, training's own file, apart from real detectors; else the
// one RegisterUrl of Detvik.ini names, or the file in the configuration folder.
// --register wins in training mode too: the user named that register for the run.
// When it cannot be used, why: a URL holding a password, one that names no
// register, --register without a URL.
std::variant<RegisterLocation, LanguageMessage> WindowRegisterLocation(const TfrmEdit& window);
