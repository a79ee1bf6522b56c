#pragma once
// "Sobre la privacitat de les seves dades": the data-protection notice.
// Start-up creates it; nothing in the program shows it.

#include "UFNotaTexto.h"

class TFSalir : public TFNotaTexto {
    Q_OBJECT
public:
    explicit TFSalir(QWidget* parent = nullptr);

protected:
    void Rellenar() override;
};
