#pragma once
// The main window's configuration actions: "Conf. Internet" (the connection
// dialog), "Configuració" (the configuration panel) and "Comprovar
// Configuració" (the configuration check with the main window disabled).

class TFPrincipal;

void InstalarConfiguracion(TFPrincipal& principal);
