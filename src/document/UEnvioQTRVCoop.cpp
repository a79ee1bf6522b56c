// The questionnaire's operation of the on-line road: the report of a failed
// request for the code, shown through the window start-up installs.

#include "UEnvioQTRVCoop.h"
#include "UQTRVCoop.h"

namespace {

TDialogoErrorCodigo dialogoErrorCodigo;

} // namespace

void FijarDialogoErrorCodigo(TDialogoErrorCodigo dialogo)
{
    dialogoErrorCodigo = std::move(dialogo);
}

void TFQTRVCoop::MostrarErrorCodigo()
{
    // A copy: the window may install another one while it is shown.
    const TDialogoErrorCodigo dialogo = dialogoErrorCodigo;
    if (dialogo)
        dialogo(*this);
}
