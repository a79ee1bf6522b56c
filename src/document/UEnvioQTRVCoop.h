#pragma once
// What the questionnaire's part of the on-line road needs from outside the
// questionnaire: the window that reports a failed request for the code and
// offers to print without it. It lives with the exchanges; start-up
// installs it.

#include <functional>

class TFQTRVCoop;

// Shows the failed request's window for the questionnaire, modally.
using TDialogoErrorCodigo = std::function<void(TFQTRVCoop& formulario)>;

// The window in use. Until one is installed, MostrarErrorCodigo shows
// nothing; an empty function restores that.
void FijarDialogoErrorCodigo(TDialogoErrorCodigo dialogo);
