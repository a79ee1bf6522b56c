#pragma once
// Names a user gives files of their own beside the program's: backups and
// copies ("Acme.dlv.backup" is a valid data file, a copy of "Acme.dlv"),
// and names that look like the temporary files of a save, of another
// program (the target's name, ".", six letters) or of this one (the
// ".zovan-desa-" prefix in another case, length or form), in every case
// and length. Nothing of the program may remove or change any of them, in
// any folder.

#include <QStringList>

inline QStringList NombresDelUsuario()
{
    return {
        // Backups and copies.
        "Empresa.dlv.backup", "Empresa.dlv.Backup", "notes.dlv.backup", "conf.bd.backup", "conf.bd.origin",
        "xml_envio.xml.backup", "Empresa.DLV.backup", "Esborrany_Empresa.pdf.backup", "Empresa.dlv.bak",
        // The target's name, ".", six letters, in every case, and around six.
        "Empresa.dlv.abcdef", "Empresa.dlv.ABCDEF", "Empresa.dlv.AbCdEf", "Empresa.DLV.aBcDeF", "Empresa.dlv.abcde",
        "Empresa.dlv.abcdefg", "Empresa.dlv.a1B2c3", "notes.dlv.UXYypC", "conf.bd.qWeRtY", "conf.bd.QWERTY",
        "xml_envio.xml.ZzYyXx", "Esborrany_Empresa.pdf.AbCdEf", "Empresa.pdf.XyZabc",
        // This program's prefix, not as it writes it.
        ".zovan-desa-abc12", ".zovan-desa-abc1234", ".ZOVAN-DESA-abc123", ".Zovan-Desa-abc123", "zovan-desa-abc123",
        ".zovan-desa_abc123", ".zovan-desa-abc-12",
    };
}
