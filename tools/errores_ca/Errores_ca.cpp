// The message library "Errores_ca": the Catalan text of every error code
// that the program's checks and converters produce. The program loads it from
// its folder and calls devuelvevalor_cat; the texts are Windows-1252 bytes
// (written below as octal escapes, with the text itself in the comment).
// "#año", "#añoa" and "#añob" are filled in by the callers of the year checks.

#define ERRORES_CA_EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

struct TTexto {
    int codigo;
    const char* texto;
};

const TTexto textos[] = {
    // El valor introduït no és un número vàlid.
    {1001, "El valor introdu\357t no \351s un n\372mero v\340lid."},
    // La data introduïda no és vàlida o no existeix.
    {1002, "La data introdu\357da no \351s v\340lida o no existeix."},
    // El número de telèfon ha de tenir 9 xifres, sense espais ni separadors.
    {2003, "El n\372mero de tel\350fon ha de tenir 9 xifres, sense espais ni separadors."},
    // El CIF introduït no és correcte.
    {2004, "El CIF introdu\357t no \351s correcte."},
    // El NIF o NIE introduït no és correcte.
    {2005, "El NIF o NIE introdu\357t no \351s correcte."},
    // El NIF o CIF introduït no és correcte.
    {2006, "El NIF o CIF introdu\357t no \351s correcte."},
    // La data introduïda és anterior a la primera data permesa.
    {2007, "La data introdu\357da \351s anterior a la primera data permesa."},
    // La data introduïda no és vàlida. Utilitzeu el format dd/mm/aaaa.
    {2008, "La data introdu\357da no \351s v\340lida. Utilitzeu el format dd/mm/aaaa."},
    // L'adreça de correu electrònic no és correcta.
    {2009, "L'adre\347a de correu electr\362nic no \351s correcta."},
    // El codi postal ha de tenir 5 xifres.
    {2010, "El codi postal ha de tenir 5 xifres."},
    // El percentatge ha de ser un número entre 0 i 100.
    {2011, "El percentatge ha de ser un n\372mero entre 0 i 100."},
    // L'import introduït no és correcte o és negatiu.
    {2013, "L'import introdu\357t no \351s correcte o \351s negatiu."},
    // El número de fax ha de tenir 9 xifres, sense espais ni separadors.
    {2016, "El n\372mero de fax ha de tenir 9 xifres, sense espais ni separadors."},
    // L'any ha de tenir 4 xifres.
    {2017, "L'any ha de tenir 4 xifres."},
    // L'any no pot ser posterior a #año
    {2018, "L'any no pot ser posterior a #a\361o"},
    // L'any ha de ser un número enter.
    {2019, "L'any ha de ser un n\372mero enter."},
    // El dia ha de ser un número entre 1 i 31.
    {2020, "El dia ha de ser un n\372mero entre 1 i 31."},
    // L'any ha d'estar comprès entre #añoa i #añob.
    {2022, "L'any ha d'estar compr\350s entre #a\361oa i #a\361ob."},
    // La quantitat introduïda no és correcta o és negativa.
    {2024, "La quantitat introdu\357da no \351s correcta o \351s negativa."},
};

// Error no definit.
const char* const desconegut = "Error no definit.";

} // namespace

// The text of a code; codes the program never produces get a general text.
// The returned text is static: the caller copies it and never releases it.
ERRORES_CA_EXPORTA const char* devuelvevalor_cat(int codigo)
{
    for (const TTexto& t : textos)
        if (t.codigo == codigo)
            return t.texto;
    return desconegut;
}
