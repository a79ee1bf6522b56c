#!/usr/bin/env python3
"""Kill harness: the real program is killed (SIGKILL) in the middle of an
operation, started again, and its folder is checked.

Two modes. By default the moment of the kill is drawn at random over the
operation's measured length (quick, for CI). With --enumerar every moment is
taken in turn: the operation is counted once (every call that changes a file:
writes, creations, renames, links, removals, folders, syncs; see
killsyscall.c), then for each N from 1 to that count the program is killed at
its Nth such call, started again and checked.

Each round works on its own copy of the assembled program folder, made from
a base copy prepared once (two filled applications, the connection settings
pointing at a stand-in agency server on 127.0.0.1). The program is driven by
the killdriver plugin (see killdriver.cpp), through its own windows and
actions. Operations go in turn; the moment of the kill is drawn from the
round's seed, uniformly over the operation's measured length, so a failure
reproduces with --semilla S --nomes R.

Before any kill, each operation runs once uncut (its reference), which must
show the operation's own effect (Harness.efecto: the new name exists, the
folder was replaced, the report is attached, the code is stored...), so an
operation that silently does something else fails the harness rather than
passing every kill point.

With --sense-intercanvi every run of the program has a preload library
(sinintercambio.c) that fails renameat2 with flags, as network and
removable file systems do; the operations that replace a folder must then
have tried the exchange and taken the road without it.

Every process the harness starts is ended on every way out (see lanzar).

Invariants checked after each kill and restart:
  1  every data file and conf.bd deciphers and parses and is in its state of
     before or after the operation (never a mix, never cut); no application
     or companion folder is lost; a PDF kept is whole
  2  after the restart no plain file of the user's data is left in the
     program folder (page files, command documents, check.xml, plain copies
     of data files)
  3  the server received each request at most once per user action; an
     application whose package reached the server holds its code
  4  the restart takes over the killed program's lock and opens normally
and, with --enumerar, as the user meets them after the restart:
  1  each data file and its companion folder are one pair, both of before or
     both of after; companion files are compared by their contents
  2  nothing plain with the user's data in the export folder or in the
     temporary folder either
  5  the restarted program opens the application acted on, saves it and
     closes it without losing anything
and in both modes, after the uncut run and after every kill and restart:
  6  every file of the user's is byte for byte as it was: the program folder
     holds the user's own files in every folder (names like the program's
     temporary and backup names, and ordinary ones), its PDF/ and
     java/temporals/ are links to folders of the user's holding the user's
     files and entries of exactly the shape of the program's own leftovers
     (which no clean-up may touch through a link), and the temporary and
     export folders hold the user's files too; in the "enllac" rounds the
     applications folder itself is a link to a folder of the user's, holding
     the user's files, folders and links named like the program's work
     entries and a companion folder of the user's files; in the
     "compartida" rounds that folder is shared (mode 1777, another user's),
     the program is bound by the sticky bit as any user is, and the other
     user's own entries there, of exactly the shapes a pair move leaves,
     stay theirs and where they are
  7  the restarted program's applications manager lists every application
     whose data file is in the folder, and nothing else: no application is
     left hidden inside its companion folder

With --crides only the kill points whose call matches are taken (the calls
of a pair move that put its folder and its data file in place, say), so
that a few rounds reach the moments that matter.
"""
import argparse
import atexit
import concurrent.futures
import hashlib
import os
import pwd
import queue
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import oraculo  # noqa: E402  (the oracle switch of the python tests)

OPERACIONES = ["guardar", "duplicar", "renombrar", "importar", "exportar", "borrador", "imprimir",
               "confinternet", "checkconfig", "enviar"]
APP = "Empresa"
GRAN = "Gran"
FILAS_GRAN = 3000


class Operacion:
    """What the harness runs as one operation: the driver's operation, the
    application it acts on, the prepared folder it starts from (see
    Harness.base_de), questions answered No, and whether the export folder
    already holds an earlier export."""

    def __init__(self, driver, app=APP, base="comun", no="", exportada=False, servidor=False, sustituye=False):
        self.driver, self.app, self.base, self.no = driver, app, base, no
        self.exportada, self.servidor = exportada, servidor
        # It puts a companion folder in the place of an existing one: on a
        # file system without renameat2's flags it must have tried the
        # exchange and taken the other road.
        self.sustituye = sustituye


CATALOGO = {
    "guardar": Operacion("guardar"),
    "duplicar": Operacion("duplicar"),
    "renombrar": Operacion("renombrar"),
    "importar": Operacion("importar", "Importada", sustituye=True),
    "exportar": Operacion("exportar"),
    "borrador": Operacion("borrador"),
    "imprimir": Operacion("imprimir"),
    "confinternet": Operacion("confinternet"),
    "checkconfig": Operacion("checkconfig", servidor=True),
    "enviar": Operacion("enviar", servidor=True),
    "nova": Operacion("nova"),
    "suprimir": Operacion("suprimir"),
    "cerrar": Operacion("cerrar"),
    "editar": Operacion("editar", base="codi"),
    "adjuntar": Operacion("adjuntar"),
    "importar-nom": Operacion("importar", "Importada", no="sobreescriure-la"),
    "exportar-sobre": Operacion("exportar", exportada=True, sustituye=True),
    "arranque": Operacion("arranque", base="restos"),
    "guardar-gran": Operacion("guardar", GRAN, base="gran"),
    # The applications folder a link to a folder of the user's (see
    # Harness.enlazar_solicitudes): the pair moves there.
    "renombrar-enllac": Operacion("renombrar", base="enllac"),
    "duplicar-enllac": Operacion("duplicar", base="enllac"),
    "importar-enllac": Operacion("importar", "Importada", base="enllac", sustituye=True),
    # The applications folder a link to a folder shared with other users
    # (mode 1777, another user's; see Harness.compartir_solicitudes), the
    # program bound by the sticky bit as any user is.
    "renombrar-compartida": Operacion("renombrar", base="compartida"),
    "duplicar-compartida": Operacion("duplicar", base="compartida"),
    "importar-compartida": Operacion("importar", "Importada", base="compartida", sustituye=True),
    "duplicar-gran": Operacion("duplicar", GRAN, base="gran"),
    "exportar-gran": Operacion("exportar", GRAN, base="gran"),
}
EMPRESA = "EMPRESA KILLMARK"
MARCA = b"KILLMARK"
SOL = "Sol\u00b7licituds"

# The user's own files (invariant 6). Names like the program's (backups and
# copies of a data file or the settings, the temporary name of a save in
# another case, length or form) and ordinary ones, in every folder of the
# program folder but the companion folders (whose strays a save clears, as
# the questionnaire's rules say), and in the temporary and export folders.
NOMBRES_USUARIO = ["report.odt", "photo.jpg", "Acme.dlv.backup", APP + ".dlv.backup", APP + ".dlv.Backup",
                   APP + ".DLV.backup", APP + ".dlv.AbCdEf", APP + ".dlv.abcdef", "conf.bd.backup", "conf.bd.origin",
                   "conf.bd.qWeRtY", "xml_envio.xml.ZzYyXx", "Esborrany_" + APP + ".pdf.backup", ".zovan-desa-abc12",
                   ".zovan-desa-abc1234", ".ZOVAN-DESA-abc123", "zovan-desa-abc123", ".zovan-desa_abc123"]
# PDF/ and java/temporals/ are links to folders of the user's beside the
# program folder (a user who keeps the annexes and the tools' work
# elsewhere). No clean-up goes through a link, so there even entries of
# exactly the shape of the program's own leftovers are the user's: a save's
# temporary file, work folders whose lock is one nobody can read.
ENLACES_USUARIO = {"PDF": "usuari-pdf", os.path.join("java", "temporals"): "usuari-temporals"}
RESERVADOS_USUARIO = {".zovan-desa-abc123": b"de l'usuari\n",
                      os.path.join(".zovan-anexo-abc123", ".en_uso"): b"",
                      os.path.join(".zovan-anexo-abc123", "pagina.odt"): b"de l'usuari\n",
                      os.path.join(".zovan-treball-abc123", ".en_uso"): b"",
                      os.path.join(".zovan-treball-abc123", "informe.odt"): b"de l'usuari\n"}


# The applications folder of the "enllac" rounds: a link to a folder of the
# user's beside the program folder, holding the applications and the user's
# own things, many named like the program's work entries (even of exactly
# their shape, for an application that is there and one that is not), and
# links: to a file of the user's named like the data file a pair move
# carries inside a companion folder, and to a folder of the user's holding
# such a file. Through that link nothing is cleaned, and the finishing of
# a pair move follows no further link: all of it stays as it is.
SOL_USUARIO = "usuari-sol"
FORA_USUARIO = "usuari-fora"
OTRA = "Altra"
RESERVADOS_SOL = {".zovan-desa-abc123": b"de l'usuari\n",
                  os.path.join(".zovan-fitxer-nou", "dins.txt"): b"de l'usuari\n",
                  os.path.join(".zovan-copia-x", "dins.txt"): b"de l'usuari\n",
                  os.path.join(".zovan-copia-" + APP + "-abc123", ".zovan-fitxer-nou"): b"de l'usuari\n",
                  os.path.join(".zovan-apart-" + APP + "-abc123", "dins.txt"): b"de l'usuari\n",
                  os.path.join(".zovan-apart-Ningu-abc123", "dins.txt"): b"de l'usuari\n",
                  os.path.join(OTRA, "apunts.odt"): b"de l'usuari\n",
                  os.path.join(OTRA, ".zovan-desa-abc123"): b"de l'usuari\n"}
# Links in that folder (path there -> target), and the user's files they
# lead to (path in FORA_USUARIO -> contents; None: a copy of a data file).
VINCULOS_SOL = {os.path.join(OTRA, ".zovan-fitxer-nou"): os.path.join(os.pardir, os.pardir, FORA_USUARIO, "fitxer.txt"),
                "Enllacada": os.path.join(os.pardir, FORA_USUARIO, "Enllacada"),
                ".zovan-copia-Importada-abc123": os.path.join(os.pardir, FORA_USUARIO)}
FORA = {"fitxer.txt": b"de l'usuari, fora\n", os.path.join("Enllacada", ".zovan-fitxer-nou"): None}
# The other user of the "compartida" rounds, who owns the shared folder and
# their own entries in it, of exactly the shapes a pair move leaves (each
# holding a whole data file): a folder carrying the data file a move takes
# out, an old folder aside beside its data file. None of it is ever moved.
AJENO = 65534
AJENAS_SOL = {os.path.join("Plantada", ".zovan-fitxer-nou"): None, "Fantasma.dlv": None,
              os.path.join(".zovan-apart-Fantasma-abc123", "dins.txt"): b"d'un altre usuari\n"}
# What the program runs without in those rounds: the capabilities that let
# root pass over the sticky bit and the permissions, so that it is bound as
# any user is.
SIN_PRIVILEGIOS = "-fowner,-dac_override,-dac_read_search"
# The folders of the user's beside the program folder, copied with it.
CARPETAS_USUARIO = list(ENLACES_USUARIO.values()) + [SOL_USUARIO, FORA_USUARIO]


def plantar(d, rel, reservados=False):
    """Writes the user's files into folder `rel` of round folder `d`;
    returns them as {path relative to `d`: contents}."""
    r = {}
    carpeta = os.path.join(d, rel)
    os.makedirs(carpeta, exist_ok=True)
    for nombre in NOMBRES_USUARIO:
        r[os.path.join(rel, nombre)] = b"de l'usuari: " + os.path.join(rel, nombre).encode("utf-8") + b"\n"
    if reservados:
        for nombre, datos in RESERVADOS_USUARIO.items():
            r[os.path.join(rel, nombre)] = datos
    viejo = time.time() - 3600
    for ruta, datos in r.items():
        completa = os.path.join(d, ruta)
        os.makedirs(os.path.dirname(completa), exist_ok=True)
        with open(completa, "wb") as f:
            f.write(datos)
        # An hour old, as a user's files would be: age makes none of them
        # the program's.
        os.utime(completa, (viejo, viejo))
    return r


class Usuario:
    """What of a round folder is the user's: files (path relative to the
    round folder -> contents), links of the program folder to folders of
    the user's (path relative to the program folder -> folder beside it),
    and other links of the user's (path relative to the round folder ->
    what they hold)."""

    def __init__(self, ficheros=None, enlaces=None, vinculos=None):
        self.ficheros = dict(ficheros or {})
        self.enlaces = dict(ENLACES_USUARIO if enlaces is None else enlaces)
        self.vinculos = dict(vinculos or {})

    def copia(self):
        return Usuario(self.ficheros, self.enlaces, self.vinculos)


def sin_cambios(d, usuario):
    """Invariant 6: the user's files of round folder `d` that are gone or
    changed, and links to folders of the user's that point elsewhere."""
    fallos = []
    for rel, datos in sorted(usuario.ficheros.items()):
        ruta = os.path.join(d, rel)
        if os.path.islink(ruta) or not os.path.isfile(ruta):
            fallos.append("el fitxer de l'usuari %s ha desaparegut" % rel)
            continue
        with open(ruta, "rb") as f:
            if f.read() != datos:
                fallos.append("el fitxer de l'usuari %s ha canviat" % rel)
    for enlace, destino in usuario.enlaces.items():
        ruta = os.path.join(d, "app", enlace)
        if not os.path.islink(ruta) or os.path.normpath(os.path.join(os.path.dirname(ruta), os.readlink(ruta))) \
                != os.path.join(d, destino):
            fallos.append("l'enllaç %s ja no porta a %s" % (enlace, destino))
    for rel, destino in sorted(usuario.vinculos.items()):
        ruta = os.path.join(d, rel)
        if not os.path.islink(ruta) or os.readlink(ruta) != destino:
            fallos.append("l'enllaç de l'usuari %s ha canviat" % rel)
    return fallos


def copiar_programa(origen, destino):
    """Copies the program folder `origen` (a round folder's "app") to
    `destino`, links kept, with the user's folders its links lead to
    beside it."""
    shutil.copytree(origen, destino, symlinks=True)
    for carpeta in CARPETAS_USUARIO:
        desde = os.path.join(os.path.dirname(origen), carpeta)
        if os.path.isdir(desde):
            shutil.copytree(desde, os.path.join(os.path.dirname(destino), carpeta), symlinks=True)
ESPERA = 180.0   # generous limit for any step of the program under load


class Fallo(Exception):
    pass


def descifrar(frase, datos):
    sys.path.insert(0, ORACULOS)
    import contenedor  # noqa: E402  (the independent reader of the container)
    import hashlib
    if len(datos) < 24:
        raise ValueError("contenidor massa curt")
    sal, iv, cuerpo = datos[:8], datos[8:24], datos[24:]
    clave = hashlib.sha256(sal + frase).digest()
    return contenedor.process(clave, iv, cuerpo, False)


# ---------------------------------------------------------------------------
# Processes the harness started: each is ended on every path out of the
# harness (a failed preparation, an unexpected error, an interrupt, SIGTERM),
# with every tool it started (its process group). Each also gets SIGKILL
# from the system when the harness's thread that started it dies, SIGKILL
# included (setpriv --pdeathsig), so that nothing outlives a harness killed
# by CTest's time limit.

VIVOS = set()
VIVOS_CERROJO = threading.Lock()
PARANDO = False   # the harness is on its way out: nothing more is started


def lanzar(orden, usuario=None, sin_privilegios=False, **kw):
    """Popen of `orden` (run as `usuario` when given; `sin_privilegios`:
    without SIN_PRIVILEGIOS) in a process group of its own that dies with the
    harness; registered until acabado()."""
    cambio = ["--reuid", usuario, "--regid", str(pwd.getpwnam(usuario).pw_gid), "--clear-groups"] if usuario else []
    if sin_privilegios:
        cambio += ["--bounding-set", SIN_PRIVILEGIOS, "--inh-caps", SIN_PRIVILEGIOS]
    with VIVOS_CERROJO:
        if PARANDO:
            raise Fallo("el banc de proves s'atura")
        proc = subprocess.Popen(["setpriv"] + cambio + ["--pdeathsig", "KILL", "--"] + orden,
                                start_new_session=True, **kw)
        VIVOS.add(proc)
    return proc


def matar_grupo(proc):
    """Kills `proc`'s process group and reaps it."""
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass
    proc.wait()
    with VIVOS_CERROJO:
        VIVOS.discard(proc)


def acabado(proc):
    """`proc` has ended by itself: its group is still killed, for the tools
    it may have left."""
    matar_grupo(proc)


def matar_todos():
    global PARANDO
    with VIVOS_CERROJO:
        PARANDO = True
        vivos = list(VIVOS)
    for proc in vivos:
        matar_grupo(proc)


# ---------------------------------------------------------------------------
# The program, driven

class Programa:
    """One run of the program with the driver plugin; its report lines go to
    a queue with the time they arrived."""

    def __init__(self, args, carpeta, op, valor="", valor2="", app=None, entorno=None, usuario=None,
                 sin_privilegios=False):
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "offscreen",
            "QT_PLUGIN_PATH": args.plugins,
            "QT_QPA_GENERIC_PLUGINS": "zovan_killdriver",
            "ZOVAN_KILL_OP": op,
            "ZOVAN_KILL_APP": app or (APP if op != "importar" else "Importada"),
            "ZOVAN_KILL_VALOR": valor,
            "ZOVAN_KILL_VALOR2": valor2,
        })
        env.update(entorno or {})
        if getattr(args, "sense_intercanvi", None):
            # Beside the kill points, after them: a refused call is counted
            # as the program makes it.
            env["LD_PRELOAD"] = " ".join(p for p in (env.get("LD_PRELOAD"), args.sense_intercanvi) if p)
            env["ZOVAN_SIN_INTERCAMBIO_TRAZA"] = os.path.join(carpeta, os.pardir, "sense-intercanvi")
        self.lineas = queue.Queue()
        self.registro = []
        self.parar = threading.Event()
        self.resto = b""
        self.proc = lanzar([os.path.join(carpeta, "zovan2019")], usuario, sin_privilegios, cwd=tempfile.gettempdir(), env=env,
                           stdin=subprocess.PIPE if op in ("abrir", "reabrir") else subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.hilo = threading.Thread(target=self._leer, daemon=True)
        self.hilo.start()

    def _trocear(self, datos):
        """Queues the report lines complete in what was read."""
        self.resto += datos
        *lineas, self.resto = self.resto.split(b"\n")
        for linea in lineas:
            texto = linea.decode("utf-8", "replace")
            if texto.startswith("KILL "):
                self.lineas.put((time.monotonic(), texto[5:]))

    def _leer(self):
        """Reads the program's output as it comes, until its end or until
        _recoger takes over (a tool the program started may hold the output
        open after the program's end)."""
        fd = self.proc.stdout.fileno()
        while not self.parar.is_set():
            listo, _, _ = select.select([fd], [], [], 0.1)
            if not listo:
                continue
            datos = os.read(fd, 65536)
            if not datos:
                self.parar.set()
                self.lineas.put((time.monotonic(), None))
                return
            self._trocear(datos)

    def esperar(self, que, limite=ESPERA):
        """Waits for the report line `que`; returns its time. Fails when the
        program ends or the limit passes first."""
        fin = time.monotonic() + limite
        while True:
            resto = fin - time.monotonic()
            if resto <= 0:
                raise Fallo("no ha arribat %s en %.0f s (%s)" % (que, limite, "; ".join(self.registro[-5:])))
            try:
                t, linea = self.lineas.get(timeout=resto)
            except queue.Empty:
                continue
            if linea is None:
                raise Fallo("el programa ha acabat abans de %s (%s)" % (que, "; ".join(self.registro[-5:])))
            self.registro.append(linea)
            if linea == que:
                return t

    def hasta(self, momento):
        """Collects report lines until `momento` (monotonic)."""
        while True:
            resto = momento - time.monotonic()
            if resto <= 0:
                return
            try:
                _, linea = self.lineas.get(timeout=resto)
            except queue.Empty:
                return
            if linea is None:
                return
            self.registro.append(linea)

    def _recoger(self):
        """Once the program has ended: the report lines not yet read. All it
        wrote is in the pipe by now: the reader stops, and what is left
        there is read without waiting for more."""
        self.parar.set()
        self.hilo.join()
        fd = self.proc.stdout.fileno()
        os.set_blocking(fd, False)
        while True:
            try:
                datos = os.read(fd, 65536)
            except BlockingIOError:
                break
            if not datos:
                break
            self._trocear(datos)
        while True:
            try:
                _, linea = self.lineas.get_nowait()
            except queue.Empty:
                break
            if linea is not None:
                self.registro.append(linea)

    def matar(self):
        # The program and every tool it started: a power cut or a logout
        # takes them all.
        matar_grupo(self.proc)
        self._recoger()

    def terminar(self, limite=ESPERA):
        try:
            rc = self.proc.wait(timeout=limite)
        except subprocess.TimeoutExpired:
            self.matar()
            raise Fallo("el programa no ha acabat en %.0f s" % limite)
        acabado(self.proc)
        self._recoger()
        return rc

    # Used as `with Programa(...) as p:`: ended however the block is left.
    def __enter__(self):
        return self

    def __exit__(self, *_):
        if self.proc.returncode is None or self.proc in VIVOS:
            self.matar()
        return False


# ---------------------------------------------------------------------------
# States of the folder

def huella(ruta, st):
    """A regular file's contents as compared (a digest); a link's target."""
    import stat
    if stat.S_ISLNK(st.st_mode):
        return os.readlink(ruta)
    if not stat.S_ISREG(st.st_mode):
        return None
    with open(ruta, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:16]


def listar(carpeta):
    """relative path -> (size, mode, contents digest) of every file below
    `carpeta`; folders end in "/"."""
    r = {}
    for raiz, dirs, fichs in os.walk(carpeta):
        rel = os.path.relpath(raiz, carpeta)
        for d in dirs:
            r[os.path.normpath(os.path.join(rel, d)) + "/"] = (0, os.lstat(os.path.join(raiz, d)).st_mode, None)
        for f in fichs:
            ruta = os.path.join(raiz, f)
            st = os.lstat(ruta)
            r[os.path.normpath(os.path.join(rel, f))] = (st.st_size, st.st_mode, huella(ruta, st))
    return r


def leer_documento(frase, ruta, raiz):
    """The plain document of an enciphered file, or raises with why not."""
    with open(ruta, "rb") as f:
        datos = f.read()
    plano = descifrar(frase, datos)
    elem = ET.fromstring(plano)
    if elem.tag != raiz:
        raise ValueError("arrel %s" % elem.tag)
    return plano


def normalizar(plano, op):
    """The document as compared: the code the server or the clock gives
    varies from run to run, so for the operations that write one only its
    presence is kept."""
    if op not in ("enviar", "imprimir"):
        return plano
    elem = ET.fromstring(plano)
    cab = elem.find("cabecera")
    estado_ = cab.findtext("estado") if cab is not None else None
    codigo = cab.findtext("codigoDOLVA") if cab is not None else None
    for e in elem.iter():
        if e.tag in ("hash",):
            e.text = None
        if e.tag == "codigoDOLVA" and e.text:
            e.text = "CODI"
        if op == "enviar" and e.tag == "estado":
            # Between the code and the server's acceptance the window's save
            # keeps the code in the header with no state yet; the harness
            # checks the pairs of code and state apart (see coherencia).
            e.text = None
    for campo in elem.iter("campo"):
        nombre = campo.find("nombre")
        valor = campo.find("valor")
        if nombre is not None and valor is not None and (nombre.text or "").startswith("codDOLVA"):
            valor.text = None if op == "enviar" else ("CODI" if valor.text else None)
    if op == "enviar" and estado_ and not codigo:
        return b"INCOHERENT: estat sense codi"
    return ET.tostring(elem)


def mezcla_con_codigo(antes, despues, ahora):
    """True when `ahora` is the header of one state over the fields of the
    other. Once the server gives its code the program writes it into the data
    file's header at once, over the fields as last saved; the window saves its
    own fields only after the server's acceptance. A kill in between leaves the
    new header over the old fields: nothing saved is lost."""
    def partes(d):
        if not isinstance(d, bytes) or b"</cabecera>" not in d:
            return None
        i = d.index(b"</cabecera>")
        return d[:i], d[i:]
    a, d, n = partes(antes), partes(despues), partes(ahora)
    if not (a and d and n):
        return False
    return n[0] in (a[0], d[0]) and n[1] in (a[1], d[1])


def diferencia(antes, despues, ahora, maximo=12):
    """The lines of a document found neither before nor after, for the
    failure report."""
    def lineas(d):
        if d is None:
            return []
        if isinstance(d, str):
            return [d]
        if not d.startswith(b"<"):
            return ["(%d octets xifrats)" % len(d)]   # an exported file, compared as it is
        return d.decode("utf-8", "replace").replace("><", ">\n<").splitlines()
    conocidas = set(lineas(antes)) | set(lineas(despues))
    nuevas = [l for l in lineas(ahora) if l not in conocidas]
    if ahora is None:
        return " (absent)"
    return "".join("\n      " + l[:160] for l in nuevas[:maximo])


def estado(frase, carpeta, op, exportacion=None):
    """What invariant 1 compares: every data file's document (or the error
    reading it), conf.bd's, and the files of every companion folder."""
    docs, carpetas, errores = {}, {}, []
    sol = os.path.join(carpeta, SOL)
    for nombre in sorted(os.listdir(sol)):
        ruta = os.path.join(sol, nombre)
        # The program's own work entries (the staging folder of a
        # companion-folder copy, a temporary file): not the user's, and swept
        # by the next start (invariant 2 finds what is left after it).
        if es_temporal_del_programa(nombre):
            continue
        if os.path.isdir(ruta) and not os.path.islink(ruta):
            carpetas[nombre] = tuple(sorted(listar(ruta).items()))
        elif nombre.lower().endswith(".dlv"):
            try:
                docs[nombre] = normalizar(leer_documento(frase, ruta, "solicitud"), op)
            except Exception as e:  # noqa: BLE001
                docs[nombre] = "ILLEGIBLE: %s" % e
                errores.append("%s illegible (%s)" % (nombre, e))
    try:
        # The settings keep the tool runtime's path, which holds the
        # program folder: compared without it.
        docs["conf.bd"] = re.sub(
            re.escape(os.path.dirname(os.path.dirname(os.path.abspath(carpeta))).encode()) + rb"/[^/<]+/app",
            b"{PROGRAMA}", leer_documento(frase, os.path.join(carpeta, "conf.bd"), "ini"))
    except FileNotFoundError:
        docs["conf.bd"] = None
    except Exception as e:  # noqa: BLE001
        docs["conf.bd"] = "ILLEGIBLE: %s" % e
        errores.append("conf.bd illegible (%s)" % e)
    if exportacion and os.path.isdir(exportacion):
        nombres = sorted(os.listdir(exportacion))
        # The export folder is the user's, and no clean-up reaches it: a copy
        # whose export was killed half-way stays as the kill left it, the
        # import of that copy reads it as the pair it was becoming, and the
        # next export there replaces it. Compared as the user meets it
        # through the import: the new data file still waiting inside its
        # folder is the copy's data file, and an old folder moved aside
        # stands in its place when that is empty.
        pendientes, apartadas = {}, {}
        for nombre in nombres:
            ruta = os.path.join(exportacion, nombre, ".zovan-fitxer-nou")
            if not nombre.startswith(".zovan-") and os.path.isfile(ruta) and not os.path.islink(ruta):
                with open(ruta, "rb") as f:
                    pendientes[nombre] = f.read()
            m = re.fullmatch(r"\.zovan-apart-(.+)-[A-Za-z0-9]{6}", nombre)
            if m and m.group(1) not in nombres and os.path.isdir(os.path.join(exportacion, nombre)):
                apartadas[m.group(1)] = nombre
        for base, datos in pendientes.items():
            # Over the copy's data file when there is one (what its import
            # finishes), else under the name an export gives it.
            fichero = next((n for n in nombres if n.lower() == base.lower() + ".dlv"), base + ".DLV")
            docs["export/" + fichero] = datos
        for base, nombre in apartadas.items():
            carpetas["export/" + base] = tuple(sorted(listar(os.path.join(exportacion, nombre)).items()))
        for nombre in nombres:
            ruta = os.path.join(exportacion, nombre)
            clave = "export/" + nombre
            # The hidden staging folders of a killed export hold copies of
            # the companion folder only (an aside one is taken above); they
            # stay, as nothing the program made in a folder of the user's is
            # removed by its name.
            # Likewise the enciphered temporary file of a copy killed at its
            # last step. Whether any of them holds data in clear is checked
            # apart (en_claro).
            if es_temporal_del_programa(nombre):
                continue
            if os.path.isdir(ruta):
                carpetas[clave] = tuple(e for e in sorted(listar(ruta).items()) if e[0] != ".zovan-fitxer-nou")
            elif not (nombre.lower().endswith(".dlv") and nombre[:-4] in pendientes):
                with open(ruta, "rb") as f:
                    docs[clave] = f.read()
    return {"docs": docs, "carpetas": carpetas, "errores": errores}


def es_temporal_del_programa(nombre):
    """Whether an entry's name is one only the program makes for its work:
    the reserved ".zovan-" prefix. Anything else is the user's, whatever its
    shape (a user's "Acme.dlv.backup" or "Acme.dlv.AbCdEf" is the user's)."""
    return nombre.startswith(".zovan-")


def campo(doc, nombre):
    """The value of field `nombre` of a document (its text, or the parsed
    element), or None."""
    if isinstance(doc, bytes):
        try:
            doc = ET.fromstring(doc)
        except ET.ParseError:
            return None
    if not isinstance(doc, ET.Element):
        return None
    for c in doc.iter("campo"):
        if c.findtext("nombre") == nombre:
            return c.findtext("valor") or ""
    return None


def fitxers(carpeta):
    """A companion folder's listing (see listar) by file name and contents
    only, without the harness's note: what a copy of it must hold."""
    if carpeta is None:
        return None
    return sorted((e[0], e[1][2]) for e in sin_notas(carpeta) if not e[0].endswith("/"))


def pdfs(carpeta):
    r = {}
    base = os.path.join(carpeta, "PDF")
    for raiz, _, fichs in os.walk(base):
        for f in fichs:
            if f.startswith("."):
                continue   # not a PDF kept: a temporary file, left to invariant 2
            ruta = os.path.join(raiz, f)
            with open(ruta, "rb") as h:
                r[os.path.relpath(ruta, carpeta)] = h.read()
    return r


MOMENTOS = ("d'abans", "de després")


def envejecer_cerrojos(carpeta):
    """Moves the lock files' times a minute back: the user starts the program
    again later than the few seconds for which an unreadable lock (a copy
    killed while writing it) is still respected."""
    t = time.time() - 60
    for nombre in os.listdir(carpeta):
        if nombre.startswith(".zovan2019.lock"):
            os.utime(os.path.join(carpeta, nombre), (t, t), follow_symlinks=False)
    # The annex work folders' locks, likewise; not in a folder of the user's
    # that the program's work folder links to.
    temporals = os.path.join(carpeta, "java", "temporals")
    if os.path.isdir(temporals) and not os.path.islink(temporals):
        for nombre in os.listdir(temporals):
            cerrojo = os.path.join(temporals, nombre, ".en_uso")
            if os.path.lexists(cerrojo):
                os.utime(cerrojo, (t, t), follow_symlinks=False)


def leer_traza(ruta):
    """The kill-point library's trace: one line per counted call."""
    try:
        with open(ruta, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def en_claro(carpeta, nombre):
    """Files below `carpeta` that hold the user's data in clear."""
    r = []
    for rel, (_, _, _) in sorted(listar(carpeta).items()) if os.path.isdir(carpeta) else []:
        ruta = os.path.join(carpeta, rel)
        if rel.endswith("/") or os.path.islink(ruta):
            continue
        with open(ruta, "rb") as f:
            if MARCA in f.read():
                r.append("queda %s/%s en clar amb dades" % (nombre, rel))
    return r


def contenido_perdido(antes, despues):
    """What of document `antes` (its header's code and state, every field's
    value, every table's rows) `despues` no longer holds; empty when
    nothing. A save may add what was missing (a new file's first save adds
    its data section)."""
    if not isinstance(despues, bytes):
        return "il·legible o absent"
    if antes == despues:
        return ""
    a, d = ET.fromstring(antes), ET.fromstring(despues)
    perdidos = []
    for etiqueta in ("codigoDOLVA", "estado"):
        if (a.findtext("cabecera/" + etiqueta) or "") != (d.findtext("cabecera/" + etiqueta) or ""):
            perdidos.append(etiqueta)
    campos = {c.findtext("nombre"): c.findtext("valor") or "" for c in d.iter("campo")}
    perdidos += [c.findtext("nombre") for c in a.iter("campo") if campos.get(c.findtext("nombre")) != (c.findtext("valor") or "")]
    tablas = {t.findtext("id"): ET.tostring(t) for t in d.iter("tabla")}
    perdidos += ["taula " + t.findtext("id") for t in a.iter("tabla") if tablas.get(t.findtext("id")) != ET.tostring(t)]
    return ", ".join(perdidos[:8])


def sin_notas(carpeta):
    """A companion folder's listing without the harness's note, which a save
    clears as a stray, and without a new data file waiting in it, which the
    next start moves out beside the folder."""
    return tuple(e for e in carpeta or () if os.path.basename(e[0]) not in ("nota.txt", ".zovan-fitxer-nou")) \
        if carpeta is not None else None


def nombrado(entrada, doc):
    """Whether the document `doc` (its text, or the error reading it) names
    the file of the folder listing's `entrada`; folders, and every file of
    a document that cannot be read, count as named."""
    return entrada[0].endswith("/") or not isinstance(doc, bytes) \
        or os.path.basename(entrada[0]).encode("utf-8") in doc


def adjunto_sin_guardar(op, clave, antes, ahora):
    """An attach killed after copying the report into the folder and before
    saving the data file that names it: the data file as before, the folder
    as before plus one file the data file names nowhere, which the next save
    clears. The attach did not happen; nothing is lost."""
    if op != "adjuntar":
        return False
    doc = ahora["docs"].get(clave + ".dlv")
    a, n = sin_notas(antes["carpetas"].get(clave)), sin_notas(ahora["carpetas"].get(clave))
    if doc != antes["docs"].get(clave + ".dlv") or a is None or n is None:
        return False
    nuevos = set(n) - set(a)
    return set(a) <= set(n) and len(nuevos) == 1 and not nombrado(next(iter(nuevos)), doc)


def perdidas_al_guardar(app, ahora, tras, registro):
    """Invariant 5: what the restarted program's open, save and close of
    `app` lost or could not do. The save may clear a companion folder of
    strays (the harness's note), nothing else."""
    fallos = []
    for l in registro:
        if l.startswith(("MSG", "MODAL")) and "Desitja sortir" not in l:
            fallos.append("%s en obrir i desar %s" % (l, app))
    if "FI" not in registro:
        fallos.append("no s'ha pogut obrir i desar %s" % app)
    for clave, doc in ahora["docs"].items():
        if clave.startswith("export/") or not isinstance(doc, bytes):
            continue
        nuevo = tras["docs"].get(clave)
        perdido = contenido_perdido(doc, nuevo)
        if perdido:
            fallos.append("%s ha perdut en desar-la: %s" % (clave, perdido))
    for clave, carpeta in ahora["carpetas"].items():
        # The save clears the files its document names nowhere (strays: the
        # harness's note, the import source's own file, a report an attach
        # killed before its save had copied in); every other file stays as
        # it was.
        doc = ahora["docs"].get(clave + ".dlv")
        abans, queda = sin_notas(carpeta), sin_notas(tras["carpetas"].get(clave))
        if queda is None or not set(queda) <= set(abans) \
                or any(e not in queda and nombrado(e, doc) for e in abans):
            fallos.append("la carpeta %s ha canviat en desar %s" % (clave, app))
    return fallos


def en_el_gestor(registro, ahora):
    """Invariant 7: the applications manager the restarted program showed
    lists every application of the folder (each data file there), and
    nothing else."""
    if "LISTO" not in registro:
        return []
    listadas = {l[5:] for l in registro[:registro.index("LISTO")] if l.startswith("FILA ")}
    datos = {k[:-4] for k in ahora["docs"] if "/" not in k and k.lower().endswith(".dlv")}
    fallos = ["%s no és al gestor de sol·licituds" % n for n in sorted(datos - listadas)]
    fallos += ["el gestor mostra %s, que no té fitxer de dades" % n for n in sorted(listadas - datos)]
    return fallos


def comprobar_pdf(ruta):
    if not oraculo.usar("qpdf"):
        return None
    p = subprocess.run(["qpdf", "--check", ruta], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    # 0: fine, 3: warnings only.
    if p.returncode not in (0, 3):
        return p.stdout.decode("utf-8", "replace").strip().splitlines()[-1:]
    return None


# ---------------------------------------------------------------------------

class Harness:
    def __init__(self, args):
        self.args = args
        self.frase = bytes.fromhex(args.frase_hex)
        self.tmp = tempfile.mkdtemp(prefix="killtest-")
        if args.usuari:
            # The other user reaches the rounds' folders, which it owns.
            os.chmod(self.tmp, 0o755)
        self.base = os.path.join(self.tmp, "base", "app")
        self.referencias = {}
        self.servidor = None
        self.puerto = None
        self.registro_srv = os.path.join(self.tmp, "servidor.jsonl")

    # -- preparation ------------------------------------------------------
    def preparar(self):
        a = self.args
        shutil.copytree(a.app, self.base, symlinks=True)
        ruta = os.path.join(self.base, SOL)
        shutil.rmtree(ruta, ignore_errors=True)
        os.makedirs(ruta)
        # PDF/ and the tools' work folder: links to folders of the user's
        # beside the program folder, relative, so that every copy's lead to
        # its own.
        d = os.path.dirname(self.base)
        for enlace, destino in ENLACES_USUARIO.items():
            ruta = os.path.join(self.base, enlace)
            if os.path.isdir(ruta) and not os.path.islink(ruta):
                shutil.rmtree(ruta)
            os.symlink(os.path.relpath(os.path.join(d, destino), os.path.dirname(ruta)), ruta)
        # The user's own files in every folder of the program folder, and
        # in the folders the links lead to.
        self.usuario = Usuario()
        for raiz, _, _ in os.walk(self.base):
            self.usuario.ficheros.update(plantar(d, os.path.relpath(raiz, d)))
        for destino in ENLACES_USUARIO.values():
            self.usuario.ficheros.update(plantar(d, destino, reservados=True))
        self.usuarios = {"comun": self.usuario}
        # The PDF reader: nothing is shown during the rounds.
        ini = os.path.join(self.base, "registre.ini")
        with open(ini, encoding="utf-8") as f:
            texto = f.read()
        texto = re.sub(r"(?m)^@ = xdg-open$", "@ = true", texto)
        texto = re.sub(r"(?m)^Path = /usr/bin/$", "Path = /bin/", texto)
        with open(ini, "w", encoding="utf-8") as f:
            f.write(texto)
        for nombre, empresa in ((APP, EMPRESA), ("Importada", "ANTIGA KILLMARK")):
            self.fixture(self.base, nombre, empresa)
        # What the import reads: a copy of the filled application with its
        # companion folder, outside the program folder.
        origen = os.path.join(self.tmp, "importar")
        os.makedirs(origen)
        shutil.copy2(os.path.join(self.base, SOL, APP + ".dlv"), os.path.join(origen, "Importada.dlv"))
        shutil.copytree(os.path.join(self.base, SOL, APP), os.path.join(origen, "Importada"))
        # A file of its own, so that the imported folder differs from the
        # one it replaces and a pair of two moments shows.
        with open(os.path.join(origen, "Importada", "importada.txt"), "wb") as f:
            f.write(b"de la carpeta importada\n")
        self.origen_importacion = os.path.join(origen, "Importada.dlv")
        # The stand-in server on loopback, plain HTTP.
        self.servidor = lanzar([a.servidor, "--puerto", "0", "--registro", self.registro_srv, "--duracion", "7200"],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        linea = self.servidor.stdout.readline().decode().split()
        if len(linea) != 2 or linea[0] != "ESCUCHANDO":
            raise Fallo("el servidor no escolta")
        self.puerto = linea[1]
        # The connection settings, through the program's own dialog.
        with Programa(a, self.base, "confinternet", "127.0.0.1", self.puerto) as p:
            p.esperar("FI")
            if p.terminar() != 0:
                raise Fallo("preparació de conf.bd")
        malos = sin_cambios(d, self.usuario)
        if malos:
            raise Fallo("preparació: %s" % "; ".join(malos))
        self.base_lista = listar(self.base)

    # -- prepared folders -------------------------------------------------
    def base_de(self, variante):
        """The prepared program folder a round starts from, made once:
        "comun" (preparar), "codi" (the application printed with a local
        code, so that it can be edited), "restos" (what an interrupted run
        leaves for the start-up clean-up), "gran" (with a large
        application), "enllac" (the applications folder a link to a
        folder of the user's, see enlazar_solicitudes) and "compartida"
        (a link to a folder shared with another user, see
        compartir_solicitudes)."""
        if variante == "comun":
            return self.base
        ruta = os.path.join(self.tmp, "base-" + variante, "app")
        if os.path.isdir(ruta):
            return ruta
        copiar_programa(self.base, ruta)
        self.usuarios[variante] = self.usuario.copia()
        if variante == "codi":
            with Programa(self.args, ruta, "imprimir") as p:
                p.esperar("FI")
                if p.terminar() != 0:
                    raise Fallo("preparació de la sol·licitud amb codi")
        elif variante == "restos":
            self.usuarios[variante].ficheros.update(self.dejar_restos(ruta))
            del self.usuarios[variante].enlaces[os.path.join("java", "temporals")]
        elif variante == "gran":
            self.fixture(ruta, GRAN, "GRAN KILLMARK", FILAS_GRAN)
        elif variante == "enllac":
            self.enlazar_solicitudes(ruta, self.usuarios[variante])
        elif variante == "compartida":
            self.enlazar_solicitudes(ruta, self.usuarios[variante])
            self.compartir_solicitudes(ruta, self.usuarios[variante])
        return ruta

    @staticmethod
    def enlazar_solicitudes(carpeta, usuario):
        """Makes the applications folder of the program folder `carpeta` a
        link (relative, so that every copy's leads to its own) to a folder
        of the user's beside it, holding the applications as they were and
        the user's things (RESERVADOS_SOL, VINCULOS_SOL, FORA); another
        application, which no operation touches, keeps the user's files in
        its companion folder. Records all of it in `usuario`."""
        d = os.path.dirname(carpeta)
        sol = os.path.join(carpeta, SOL)
        real = os.path.join(d, SOL_USUARIO)
        os.rename(sol, real)
        os.symlink(os.path.relpath(real, carpeta), sol)
        usuario.enlaces[SOL] = SOL_USUARIO
        # The user's files planted in the applications folder moved with it.
        previo = os.path.join("app", SOL) + os.sep
        usuario.ficheros = {(os.path.join(SOL_USUARIO, k[len(previo):]) if k.startswith(previo) else k): v
                            for k, v in usuario.ficheros.items()}
        shutil.copy2(os.path.join(real, APP + ".dlv"), os.path.join(real, OTRA + ".dlv"))
        with open(os.path.join(real, APP + ".dlv"), "rb") as f:
            datos_app = f.read()
        for rel, datos in RESERVADOS_SOL.items():
            usuario.ficheros[os.path.join(SOL_USUARIO, rel)] = datos
        for rel, datos in FORA.items():
            usuario.ficheros[os.path.join(FORA_USUARIO, rel)] = datos_app if datos is None else datos
        for rel, datos in usuario.ficheros.items():
            if rel.startswith((SOL_USUARIO + os.sep, FORA_USUARIO + os.sep)):
                os.makedirs(os.path.dirname(os.path.join(d, rel)), exist_ok=True)
                with open(os.path.join(d, rel), "wb") as f:
                    f.write(datos)
        for rel, destino in VINCULOS_SOL.items():
            os.symlink(destino, os.path.join(real, rel))
            usuario.vinculos[os.path.join(SOL_USUARIO, rel)] = destino

    @staticmethod
    def compartir_solicitudes(carpeta, usuario):
        """Puts the other user's entries (AJENAS_SOL) into the folder the
        applications folder of `carpeta` leads to and records them in
        `usuario`; the owners and modes are given by dar_a_otro, on each
        copy."""
        real = os.path.join(os.path.dirname(carpeta), SOL_USUARIO)
        with open(os.path.join(real, APP + ".dlv"), "rb") as f:
            datos_app = f.read()
        for rel, datos in AJENAS_SOL.items():
            ruta = os.path.join(real, rel)
            os.makedirs(os.path.dirname(ruta), exist_ok=True)
            with open(ruta, "wb") as f:
                f.write(datos_app if datos is None else datos)
            usuario.ficheros[os.path.join(SOL_USUARIO, rel)] = datos_app if datos is None else datos

    @staticmethod
    def dar_a_otro(d):
        """The shared folder of round folder `d` as the other user has it:
        theirs, of mode 1777, with their own entries in it."""
        real = os.path.join(d, SOL_USUARIO)
        os.chown(real, AJENO, AJENO)
        os.chmod(real, 0o1777)
        for rel in AJENAS_SOL:
            ruta = os.path.join(real, rel)
            while ruta != real:
                os.chown(ruta, AJENO, AJENO)
                ruta = os.path.dirname(ruta)

    @staticmethod
    def ajenos_movidos(d):
        """The other user's entries of round folder `d` that are no longer
        theirs where they were."""
        fallos = []
        real = os.path.join(d, SOL_USUARIO)
        for rel in AJENAS_SOL:
            ruta = os.path.join(real, rel)
            if not os.path.lexists(ruta) or os.lstat(ruta).st_uid != AJENO:
                fallos.append("l'entrada %s de l'altre usuari ja no hi és com era" % rel)
        for nombre in ("Plantada.dlv", "Fantasma"):
            if os.path.lexists(os.path.join(real, nombre)):
                fallos.append("s'ha mogut una entrada de l'altre usuari a %s" % nombre)
        return fallos

    def fixture(self, carpeta, nombre, empresa, filas=None):
        """A filled application, then opened and saved once by the program
        itself, which recomputes its derived fields: a later open and save
        changes nothing."""
        orden = [self.args.fixture, carpeta, nombre, empresa] + ([str(filas)] if filas else [])
        # Ended with the harness, like every program it starts (lanzar);
        # run() kills it on a time-out or an error of its own.
        p = subprocess.run(["setpriv", "--pdeathsig", "KILL", "--"] + orden, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=ESPERA * 4)
        if p.returncode != 0:
            raise Fallo("fixture %s: %s" % (nombre, p.stdout.decode("utf-8", "replace")))
        with Programa(self.args, carpeta, "reabrir", app=nombre) as q:
            q.esperar("LISTO")
            q.proc.stdin.close()
            q.esperar("FI")
            if q.terminar() != 0:
                raise Fallo("fixture %s: el programa no l'ha desada" % nombre)
        # The note goes back after the save that cleared it as a stray.
        with open(os.path.join(carpeta, SOL, nombre, "nota.txt"), "wb") as f:
            f.write(b"nota de la carpeta\n")

    @staticmethod
    def dejar_restos(carpeta):
        """What a program killed in the middle of its work leaves: its lock,
        the staging folder of a companion-folder copy, the work folder of an
        annex generation with a page file in it. The tools' work folder is
        the program's own here (not a link), holding the user's files too.
        Returns those files (see plantar)."""
        sol = os.path.join(carpeta, SOL)
        shutil.copytree(os.path.join(sol, APP), os.path.join(sol, ".zovan-copia-" + APP + "-KILL01"))
        muerto = subprocess.Popen(["true"])
        muerto.wait()
        cerrojo = "%d\nzovan2019\n%s\n" % (muerto.pid, os.uname().nodename)
        with open(os.path.join(carpeta, ".zovan2019.lock"), "w", encoding="utf-8") as f:
            f.write(cerrojo)
        temporales = os.path.join(carpeta, "java", "temporals")
        os.unlink(temporales)
        usuario = plantar(os.path.dirname(carpeta), os.path.join("app", "java", "temporals"))
        generacion = os.path.join(temporales, ".zovan-anexo-KILL01")
        os.makedirs(generacion)
        with open(os.path.join(generacion, ".en_uso"), "w", encoding="utf-8") as f:
            f.write(cerrojo)
        with open(os.path.join(generacion, APP + "temp00.xml"), "wb") as f:
            f.write(b"<pagina><solemp>" + MARCA + b"</solemp></pagina>")
        return usuario

    def memoria_pdf(self):
        """A small PDF the questionnaire accepts as the project report."""
        ruta = os.path.join(self.tmp, "memoria.pdf")
        if not os.path.exists(ruta):
            objetos = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                       b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>"]
            datos = b"%PDF-1.4\n"
            posiciones = []
            for i, o in enumerate(objetos, 1):
                posiciones.append(len(datos))
                datos += b"%d 0 obj\n%s\nendobj\n" % (i, o)
            xref = len(datos)
            datos += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objetos) + 1)
            datos += b"".join(b"%010d 00000 n \n" % p for p in posiciones)
            datos += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objetos) + 1, xref)
            with open(ruta, "wb") as f:
                f.write(datos)
        return ruta

    def valores(self, op, ronda_dir):
        if CATALOGO[op].base in ("enllac", "compartida"):
            op = CATALOGO[op].driver   # the same inputs with the folder linked
        if op in ("guardar", "guardar-gran"):
            return "EMPRESA NOVA KILLMARK", ""
        if op == "cerrar":
            return "EMPRESA TANCADA KILLMARK", ""
        if op == "renombrar":
            return "Empresa reanomenada", ""
        if op == "nova":
            return "Nova", ""
        if op in ("importar", "importar-nom"):
            return self.origen_importacion, ""
        if op.startswith("exportar"):
            return os.path.join(ronda_dir, "export"), ""
        if op == "adjuntar":
            return self.memoria_pdf(), ""
        if op == "confinternet":
            return "localhost", self.puerto
        return "", ""

    def nueva_ronda(self, nombre, op):
        d = os.path.join(self.tmp, nombre)
        carpeta = os.path.join(d, "app")
        copiar_programa(self.base_de(CATALOGO[op].base), carpeta)
        export = os.path.join(d, "export")
        usuario = self.usuarios[CATALOGO[op].base].copia()
        usuario.ficheros.update(plantar(d, "export"))
        usuario.ficheros.update(plantar(d, "tmp"))
        if CATALOGO[op].exportada:
            # An earlier export of another application under the same name.
            sol = os.path.join(self.base, SOL)
            shutil.copy2(os.path.join(sol, "Importada.dlv"), os.path.join(export, APP + ".DLV"))
            shutil.copytree(os.path.join(sol, "Importada"), os.path.join(export, APP))
            with open(os.path.join(export, APP, "antiga.txt"), "wb") as f:
                f.write(b"de l'exportacio anterior\n")
        if self.args.usuari:
            subprocess.run(["chown", "-R", "%s:" % self.args.usuari, d], check=True)
        if CATALOGO[op].base == "compartida":
            self.dar_a_otro(d)
        return d, carpeta, usuario

    def programa(self, op, d, carpeta, punto=None, driver=None, app=None):
        """The program started in round folder `d` for operation `op`; with
        `punto`, preloaded with the kill points and killed at that one (0:
        only counted)."""
        o = CATALOGO[op]
        valor, valor2 = self.valores(op, d)
        entorno = {"TMPDIR": os.path.join(d, "tmp"), "ZOVAN_KILL_NO": o.no}
        if punto is not None:
            # Beside a preload the harness runs under (the door check at
            # run time), not in its place.
            preload = " ".join(p for p in (self.args.puntos, os.environ.get("LD_PRELOAD")) if p)
            entorno.update({"LD_PRELOAD": preload, "ZOVAN_KILL_PUNTO": str(punto),
                            "ZOVAN_KILL_TRAZA": os.path.join(d, "traza")})
        return Programa(self.args, carpeta, driver or o.driver, valor, valor2, app=app or o.app, entorno=entorno,
                        usuario=self.args.usuari, sin_privilegios=o.base == "compartida")

    def lineas_servidor(self):
        try:
            with open(self.registro_srv, encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def referencia(self, op):
        """An uncut run: the state after the operation and its length; with
        --enumerar, also the number of its kill points."""
        d, carpeta, usuario = self.nueva_ronda("ref-" + op, op)
        antes = estado(self.frase, carpeta, op, os.path.join(d, "export"))
        servidor_antes = len(self.lineas_servidor())
        with self.programa(op, d, carpeta, 0 if self.args.enumerar else None) as p:
            t0 = p.esperar("INICI")
            t1 = p.esperar("FI")
            rc = p.terminar()
        if rc != 0:
            raise Fallo("referència %s: el programa ha acabat amb %s" % (op, rc))
        msgs = [l for l in p.registro if l.startswith(("MSG", "MODAL", "INACTIVA"))]
        despues = estado(self.frase, carpeta, op, os.path.join(d, "export"))
        if despues["errores"]:
            raise Fallo("referència %s: %s" % (op, despues["errores"]))
        if op not in ("checkconfig", "arranque") and \
                (antes["docs"], antes["carpetas"]) == (despues["docs"], despues["carpetas"]):
            raise Fallo("referència %s: l'operació no ha canviat res (%s)" % (op, msgs))
        sin_efecto = self.efecto(op, d, carpeta, antes, despues, p.registro, servidor_antes)
        sin_efecto += ["6: " + e for e in sin_cambios(d, usuario)]
        if CATALOGO[op].base == "compartida":
            sin_efecto += ["6: " + e for e in self.ajenos_movidos(d)]
        if sin_efecto:
            raise Fallo("referència %s: l'operació no ha fet el que havia de fer: %s (%s)"
                        % (op, "; ".join(sin_efecto), "; ".join(p.registro)))
        rechazos = leer_traza(os.path.join(d, "sense-intercanvi"))
        if self.args.sense_intercanvi and CATALOGO[op].sustituye and not any(l.startswith("EXCHANGE") for l in rechazos):
            raise Fallo("referència %s: sense intercanvi, el programa no ha provat cap intercanvi de carpetes (%s)"
                        % (op, rechazos))
        puntos = len(leer_traza(os.path.join(d, "traza")))
        self.referencias[op] = {"despues": despues, "duracion": max(t1 - t0, 0.001), "mensajes": msgs,
                                "puntos": puntos, "traza": leer_traza(os.path.join(d, "traza"))}
        if self.args.detalle:
            print("  ref %-14s %.3f s %d punts, %d crides amb opcions rebutjades %s"
                  % (op, t1 - t0, puntos, len(rechazos), msgs), flush=True)
        shutil.rmtree(d, ignore_errors=True)

    def efecto(self, op, d, carpeta, antes, despues, registro, servidor_antes):
        """What the operation `op` was to do, as its uncut run must show it:
        an operation that silently does something else (answers a question
        the other way, acts on another application, is not enabled) fails
        the harness before any of its kill points counts. Returns what is
        missing."""
        o = CATALOGO[op]
        sol = os.path.join(carpeta, SOL)
        valor, _ = self.valores(op, d)
        falta = []

        def cond(ok, texto):
            if not ok:
                falta.append(texto)

        def crudo(nombre):
            """The application's document as the file holds it (the code and
            state the harness's comparison leaves out), or None."""
            try:
                return ET.fromstring(leer_documento(self.frase, os.path.join(sol, nombre + ".dlv"), "solicitud"))
            except Exception:  # noqa: BLE001
                return None

        def cabecera(doc, etiqueta):
            return (doc.findtext("cabecera/" + etiqueta) or "").strip() if doc is not None else None

        def empresa(doc):
            return campo(doc, "solemp")

        def nueva(nombre, de, carpeta_de=None):
            """`nombre` is a new application holding the fields of `de` (a
            document of before) and, with `carpeta_de`, a companion folder
            with the files of that folder of before."""
            clave = nombre + ".dlv"
            cond(clave not in antes["docs"], "%s ja hi era abans" % clave)
            cond(isinstance(despues["docs"].get(clave), bytes), "no hi ha %s" % clave)
            cond(empresa(despues["docs"].get(clave)) == empresa(de) is not None,
                 "%s no té les dades de l'origen (empresa %r)" % (clave, empresa(despues["docs"].get(clave))))
            if carpeta_de is not None:
                cond(fitxers(despues["carpetas"].get(nombre)) == fitxers(carpeta_de),
                     "la carpeta %s no té els fitxers de l'origen" % nombre)

        registro_no = [l for l in registro if l.startswith(("INACTIVA", "MODAL"))]
        cond(not registro_no, "finestres o accions inesperades: %s" % registro_no)
        app = o.app
        if o.driver in ("guardar", "cerrar"):
            cond(empresa(antes["docs"].get(app + ".dlv")) != valor,
                 "l'empresa ja era %r abans" % valor)
            cond(empresa(despues["docs"].get(app + ".dlv")) == valor,
                 "%s.dlv no té l'empresa escrita %r" % (app, valor))
        elif o.driver == "duplicar":
            nueva("Copia de " + app, antes["docs"].get(app + ".dlv"), antes["carpetas"].get(app))
            cond(despues["docs"].get(app + ".dlv") == antes["docs"].get(app + ".dlv"), "l'original ha canviat")
            cond(cabecera(crudo("Copia de " + app), "codigoDOLVA") == "", "la còpia té codi")
        elif o.driver == "renombrar":
            nueva(valor, antes["docs"].get(app + ".dlv"), antes["carpetas"].get(app))
            cond(app + ".dlv" not in despues["docs"], "%s.dlv encara hi és" % app)
            cond(app not in despues["carpetas"], "la carpeta %s encara hi és" % app)
        elif o.driver == "importar":
            origen = leer_documento(self.frase, self.origen_importacion, "solicitud")
            origen_carpeta = listar(self.origen_importacion[:-4])
            destino = app + " bis" if o.no else app
            cond(bool(o.no) == ("RESPOSTA No" in registro),
                 "la pregunta de sobreescriure no s'ha respost %s" % ("No" if o.no else "Sí"))
            if o.no:
                nueva(destino, origen, tuple(sorted(origen_carpeta.items())))
                for clave, tipo in ((app + ".dlv", "docs"), (app, "carpetas")):
                    cond(despues[tipo].get(clave) == antes[tipo].get(clave), "%s ha canviat" % clave)
            else:
                cond(empresa(antes["docs"].get(app + ".dlv")) != empresa(origen), "l'existent ja era la importada")
                cond(empresa(despues["docs"].get(app + ".dlv")) == empresa(origen),
                     "%s.dlv no és la sol·licitud importada" % app)
                cond(fitxers(despues["carpetas"].get(app)) == fitxers(tuple(sorted(origen_carpeta.items()))),
                     "la carpeta %s no ha estat substituïda per la importada" % app)
                cond(not any(k.endswith(" bis.dlv") for k in despues["docs"]), "s'ha importat amb un altre nom")
        elif o.driver == "exportar":
            fichero = os.path.join(valor, app + ".DLV")
            try:
                exportado = leer_documento(self.frase, fichero, "solicitud")
            except Exception as e:  # noqa: BLE001
                exportado = None
                falta.append("no hi ha %s llegible (%s)" % (fichero, e))
            cond(exportado is not None and empresa(exportado) == empresa(antes["docs"].get(app + ".dlv")),
                 "%s no té les dades de %s" % (fichero, app))
            cond(fitxers(despues["carpetas"].get("export/" + app)) == fitxers(antes["carpetas"].get(app)),
                 "la carpeta exportada no té els fitxers de %s" % app)
            if o.exportada:
                cond(any(e[0] == "antiga.txt" for e in antes["carpetas"].get("export/" + app) or ()),
                     "no hi havia cap exportació anterior")
                cond(not any(e[0] == "antiga.txt" for e in despues["carpetas"].get("export/" + app) or ()),
                     "la carpeta de l'exportació anterior no ha estat substituïda")
        elif o.driver in ("borrador", "imprimir"):
            pdf = os.path.join(carpeta, "PDF", ("Esborrany_" if o.driver == "borrador" else "") + app + ".pdf")
            cond(os.path.isfile(pdf), "no hi ha %s" % os.path.relpath(pdf, carpeta))
            if os.path.isfile(pdf):
                mal = comprobar_pdf(pdf)
                cond(not mal, "%s no és un PDF sencer: %s" % (os.path.relpath(pdf, carpeta), mal))
            if o.driver == "imprimir":
                cond(cabecera(crudo(app), "codigoDOLVA") not in ("", None), "%s.dlv no té el codi desat" % app)
        elif o.driver == "editar":
            base = ET.fromstring(leer_documento(self.frase, os.path.join(self.base_de(o.base), SOL, app + ".dlv"),
                                                "solicitud"))
            cond(cabecera(base, "codigoDOLVA") != "", "la sol·licitud de partida no tenia codi")
            cond(cabecera(crudo(app), "codigoDOLVA") == "", "%s.dlv encara té el codi" % app)
        elif o.driver == "enviar":
            doc = crudo(app)
            cond(cabecera(doc, "codigoDOLVA") not in ("", None), "%s.dlv no té el codi del servidor" % app)
            cond(cabecera(doc, "estado") == "Presentada", "%s.dlv no té l'estat Presentada (%r)"
                 % (app, cabecera(doc, "estado")))
            peticiones = self.peticiones(servidor_antes)
            cond(sum(p.get("metodo") == "POST" and "Obtener" in p.get("destino", "") for p in peticiones) == 1,
                 "la petició de codi no ha arribat un cop")
            cond(sum(p.get("metodo") == "POST" and "Procesar" in p.get("destino", "") for p in peticiones) == 1,
                 "el paquet no ha arribat un cop")
        elif o.driver == "checkconfig":
            cond(self.peticiones(servidor_antes), "el comprovador no ha arribat al servidor")
        elif o.driver == "confinternet":
            conf = despues["docs"].get("conf.bd")
            cond(isinstance(conf, bytes) and valor.encode() in conf and valor.encode() not in antes["docs"]["conf.bd"],
                 "conf.bd no té el servidor escrit %r" % valor)
        elif o.driver == "nova":
            cond(valor + ".dlv" not in antes["docs"] and isinstance(despues["docs"].get(valor + ".dlv"), bytes),
                 "no hi ha la sol·licitud nova %s.dlv" % valor)
        elif o.driver == "suprimir":
            cond(app + ".dlv" in antes["docs"] and app in antes["carpetas"], "no hi havia %s a suprimir" % app)
            cond(app + ".dlv" not in despues["docs"], "%s.dlv encara hi és" % app)
            cond(app not in despues["carpetas"], "la carpeta %s encara hi és" % app)
        elif o.driver == "adjuntar":
            with open(self.memoria_pdf(), "rb") as f:
                memoria = hashlib.sha256(f.read()).hexdigest()[:16]
            nuevos = [e for e in despues["carpetas"].get(app) or () if e not in (antes["carpetas"].get(app) or ())]
            copias = [e for e in nuevos if e[1][2] == memoria]
            cond(len(copias) == 1, "la memòria no s'ha copiat a la carpeta %s (%s)" % (app, nuevos))
            cond(all(nombrado(e, despues["docs"].get(app + ".dlv")) for e in copias) and copias,
                 "%s.dlv no anomena la memòria adjunta" % app)
        elif o.driver == "arranque":
            cond(not any(n.startswith(".zovan-copia-") for n in os.listdir(sol)),
                 "la carpeta de treball d'una còpia interrompuda encara hi és")
            cond(not os.path.exists(os.path.join(carpeta, "java", "temporals", ".zovan-anexo-KILL01")),
                 "la carpeta d'una generació interrompuda encara hi és")
        else:
            falta.append("l'operació %s no té cap efecte comprovat" % op)
        return falta

    # -- one round --------------------------------------------------------
    def ronda(self, r, op, semilla=None, punto=None):
        """One kill and its checks: at a random moment drawn from `semilla`,
        or at kill point `punto`. Returns the failures, whether the program
        died during the operation, its report lines and the round's folder."""
        d, carpeta, usuario = self.nueva_ronda("r%s-%s" % (r, op), op)
        export = os.path.join(d, "export")
        ref = self.referencias[op]
        antes = estado(self.frase, carpeta, op, export)
        pdfs_antes = pdfs(carpeta)
        servidor_antes = len(self.lineas_servidor())

        with self.programa(op, d, carpeta, punto) as p:
            if punto is None:
                t0 = p.esperar("INICI")
                p.hasta(t0 + random.Random(semilla).uniform(0.0, ref["duracion"] * 1.25))
            else:
                # The program kills itself at the point; it ends by itself
                # when the operation has fewer points this time.
                p.terminar()
            matado_durante = "FI" not in p.registro
            pid_muerto = p.proc.pid
            p.matar()

        fallos, ahora = self.reiniciar(op, d, carpeta, pid_muerto, antes, ref["despues"])
        fallos += self.invariante1(op, antes, ref["despues"], ahora)
        for rel, contenido in pdfs(carpeta).items():
            if pdfs_antes.get(rel) == contenido:
                continue
            mal = comprobar_pdf(os.path.join(carpeta, rel))
            if mal:
                fallos.append("1: %s no és un PDF sencer: %s" % (rel, mal))
        # Invariant 2: nothing plain of the user's is left behind.
        fallos += ["2: " + e for e in self.restos(carpeta, ahora, usuario)]
        # Invariant 6: every file of the user's as it was.
        fallos += ["6: " + e for e in sin_cambios(d, usuario)]
        if CATALOGO[op].base == "compartida":
            fallos += ["6: " + e for e in self.ajenos_movidos(d)]
        if self.args.enumerar:
            fallos += ["2: " + e for e in en_claro(export, "export") + en_claro(os.path.join(d, "tmp"), "tmp")]
        # Invariant 3.
        if CATALOGO[op].servidor:
            fallos += ["3: " + e for e in self.servidor_ok(servidor_antes, carpeta)]
        return fallos, matado_durante, p.registro, d

    def reiniciar(self, op, d, carpeta, pid_muerto, antes, despues):
        """Invariant 4, and with --enumerar invariant 5: the program started
        again takes over the lock and opens normally; it then opens the
        application, saves it and closes it, losing nothing. Returns the
        failures and the state as the restarted program found it."""
        fallos = []
        cerrojos_muertos = self.cerrojos(carpeta, pid_muerto)
        envejecer_cerrojos(carpeta)
        app = self.a_reabrir(op, carpeta, antes, despues) if self.args.enumerar else None
        q = self.programa(op, d, carpeta, driver="reabrir" if app else "abrir", app=app)
        ahora = None
        with q:
            try:
                q.esperar("LISTO")
                # The driver goes on only once its input ends: the lock and
                # the folder are looked at while the program surely still runs.
                nuevos = self.cerrojos(carpeta, q.proc.pid)
                if self.args.enumerar:
                    ahora = estado(self.frase, carpeta, op, os.path.join(d, "export"))
                q.proc.stdin.close()
                if cerrojos_muertos and not nuevos:
                    fallos.append("4: el bloqueig de %s no s'ha pres en tornar a obrir" % cerrojos_muertos)
                rc = q.terminar()
                if rc != 0:
                    fallos.append("4: el programa tornat a obrir acaba amb %s" % rc)
            except Fallo as e:
                q.matar()
                fallos.append("4: no s'obre de nou: %s" % e)
        # A program killed after it had ended by itself holds no lock; the
        # take-over is checked in the rounds whose program still held it.
        self.con_cerrojo += 1 if cerrojos_muertos else 0
        despues_reabrir = estado(self.frase, carpeta, op, os.path.join(d, "export"))
        fallos += ["7: " + e for e in en_el_gestor(q.registro, ahora or despues_reabrir)]
        if ahora is None:
            return fallos, despues_reabrir
        if app:
            fallos += ["5: " + e for e in perdidas_al_guardar(app, ahora, despues_reabrir, q.registro)]
        return fallos, ahora

    @staticmethod
    def a_reabrir(op, carpeta, antes, despues):
        """The application the user opens after the restart: the one the
        operation made, when it is there, else the one it acted on."""
        sol = os.path.join(carpeta, SOL)
        nuevas = [k[:-4] for k in despues["docs"] if k.endswith(".dlv") and "/" not in k and k not in antes["docs"]]
        for nombre in nuevas + [CATALOGO[op].app]:
            if os.path.isfile(os.path.join(sol, nombre + ".dlv")):
                return nombre
        return None

    @staticmethod
    def invariante1(op, antes, despues, ahora):
        """Every data file, conf.bd, exported file and companion folder is in
        its state of before or of after the operation, each application's
        file and folder as one pair, and nothing is lost."""
        fallos = ["1: " + e for e in ahora["errores"]]

        def doc_valido(clave, n):
            a, dsp = antes["docs"].get(clave), despues["docs"].get(clave)
            return n in (a, dsp) or (isinstance(n, str) and n.startswith("ILLEGIBLE")) \
                or (op in ("enviar", "imprimir") and mezcla_con_codigo(a, dsp, n))

        for clave in sorted(set(antes["docs"]) | set(despues["docs"]) | set(ahora["docs"])):
            n = ahora["docs"].get(clave)
            if not doc_valido(clave, n):
                fallos.append("1: %s no és ni l'estat d'abans ni el de després%s"
                              % (clave, diferencia(antes["docs"].get(clave), despues["docs"].get(clave), n)))
        for clave in sorted(set(antes["carpetas"]) | set(despues["carpetas"]) | set(ahora["carpetas"])):
            a, dsp, n = antes["carpetas"].get(clave), despues["carpetas"].get(clave), ahora["carpetas"].get(clave)
            # A deletion killed half-way through its folder: the data file is
            # gone, and what is left of the folder is what it held.
            if op == "suprimir" and n is not None and a is not None and set(n) <= set(a) \
                    and ahora["docs"].get(clave + ".dlv") is None:
                continue
            # A save killed in its clean-up, after the data file: the folder
            # as after it, with the note it was about to clear as a stray.
            nota_por_borrar = n is not None and dsp is not None and set(dsp) <= set(n) \
                and all(os.path.basename(e[0]) == "nota.txt" for e in set(n) - set(dsp))
            if n != a and n != dsp and not nota_por_borrar and not adjunto_sin_guardar(op, clave, antes, ahora):
                fallos.append("1: carpeta %s ni com abans ni com després (%s)"
                              % (clave, "absent" if n is None else "contingut diferent"))
        # One pair: the file and its folder both as before or both as after
        # (a file that is a mix of both, see mezcla_con_codigo, pairs with
        # either folder).
        estados = (antes, despues)
        for clave in sorted(set(antes["docs"]) | set(despues["docs"]) | set(ahora["docs"])):
            if not clave.lower().endswith(".dlv"):
                continue
            carpeta = clave[:-4]
            doc, carp = ahora["docs"].get(clave), ahora["carpetas"].get(carpeta)
            de_doc = {i for i, e in enumerate(estados) if e["docs"].get(clave) == doc} \
                or ({0, 1} if doc_valido(clave, doc) and not isinstance(doc, str) else set())
            # A stray the save clears after writing the file is left by a
            # kill in between, and cleared by the next save: not a pair.
            de_carpeta = {i for i, e in enumerate(estados) if sin_notas(e["carpetas"].get(carpeta)) == sin_notas(carp)}
            # Deleting removes the data file first and the folder after it:
            # a kill in between leaves the report files of a deleted
            # application, which the user still has and a new application
            # of that name is told about.
            if op == "suprimir" and doc is None and de_carpeta == {0}:
                continue
            # A new application's folder is made before its data file: a
            # kill in between leaves an empty folder, which the next "Nova"
            # of that name takes over.
            if op == "nova" and doc is None and de_carpeta == {1} and not sin_notas(carp):
                continue
            if adjunto_sin_guardar(op, carpeta, antes, ahora):
                continue
            if de_doc and de_carpeta and not de_doc & de_carpeta:
                fallos.append("1: %s i la seva carpeta no són del mateix moment (fitxer %s, carpeta %s)"
                              % (clave, MOMENTOS[min(de_doc)], MOMENTOS[min(de_carpeta)]))
        # Nothing lost: a data file or companion folder of before that is gone
        # must have gone where the operation puts it (a rename).
        for tipo in ("docs", "carpetas"):
            nuevos = [k for k in despues[tipo] if k not in antes[tipo]]
            for clave in antes[tipo]:
                if clave.startswith("export/") or ahora[tipo].get(clave) is not None:
                    continue
                if despues[tipo].get(clave) is None and op == "suprimir":
                    continue
                if not any(ahora[tipo].get(k) is not None for k in nuevos):
                    fallos.append("1: %s ha desaparegut" % clave)
        return fallos

    def cerrojos(self, carpeta, pid):
        """Lock files of the program folder (QLockFile's format: the pid on
        the first line) that hold `pid`."""
        r = []
        for nombre in os.listdir(carpeta):
            ruta = os.path.join(carpeta, nombre)
            if not os.path.isfile(ruta) or os.path.getsize(ruta) > 4096:
                continue
            try:
                with open(ruta, "rb") as f:
                    primera = f.read().split(b"\n", 1)[0].strip()
            except OSError:
                continue
            if primera == str(pid).encode():
                r.append(nombre)
        return r

    def restos(self, carpeta, ahora, usuario):
        fallos = []
        for rel, (tam, modo, _) in sorted(listar(carpeta).items()):
            if rel.endswith("/") or os.path.join("app", rel) in usuario.ficheros:
                continue
            ruta = os.path.join(carpeta, rel)
            partes = rel.split(os.sep)
            previo = self.base_lista.get(rel)
            if previo is not None and partes[0] not in (SOL, "PDF") and rel != "conf.bd":
                continue   # shipped, untouched by the program
            if partes[0] == SOL:
                nombre = partes[-1]
                if len(partes) == 2 and nombre.lower().endswith(".dlv") and nombre in ahora["docs"]:
                    continue
                if len(partes) == 3 and nombre == "nota.txt":
                    continue
                # A file the user keeps in a companion folder (the attached
                # report) is theirs, unless it holds their data in clear.
                if len(partes) == 3 and partes[1] in ahora["carpetas"]:
                    with open(ruta, "rb") as f:
                        if MARCA not in f.read():
                            continue
            if rel == "conf.bd" or partes[0] == "PDF" and rel.lower().endswith(".pdf") \
                    and not partes[-1].startswith("."):
                continue
            if rel == "xml_envio.xml" and modo & 0o077 == 0:
                continue   # kept on purpose (the last export document), owner-only
            with open(ruta, "rb") as f:
                contenido = f.read()
            if len(partes) == 1 and "lock" in rel.lower() and contenido.split(b"\n", 1)[0].strip().isdigit():
                continue   # the single-instance lock
            try:
                plano = descifrar(self.frase, contenido)
                ET.fromstring(plano)
                cifrado = True
            except Exception:  # noqa: BLE001
                cifrado = False
            clase = "xifrat" if cifrado else ("en clar amb dades" if MARCA in contenido else "en clar")
            fallos.append("queda %s (%s, %o)" % (rel, clase, modo & 0o777))
        return fallos

    def peticiones(self, antes):
        """The requests the server has received since it had `antes`."""
        import json
        return [json.loads(l) for l in self.lineas_servidor()[antes:] if l.strip()]

    def servidor_ok(self, antes, carpeta):
        fallos = []
        peticiones = self.peticiones(antes)
        obtener = [p for p in peticiones if p.get("metodo") == "POST" and "Obtener" in p.get("destino", "")]
        procesar = [p for p in peticiones if p.get("metodo") == "POST" and "Procesar" in p.get("destino", "")]
        if len(obtener) > 1:
            fallos.append("la petició de codi ha arribat %d vegades" % len(obtener))
        if len(procesar) > 1:
            fallos.append("el paquet ha arribat %d vegades" % len(procesar))
        if procesar:
            # The package goes only after the code was received and saved.
            try:
                plano = leer_documento(self.frase, os.path.join(carpeta, SOL, APP + ".dlv"), "solicitud")
                cab = ET.fromstring(plano).find("cabecera")
                codigo = (cab.findtext("codigoDOLVA") or "").strip()
                if not codigo:
                    fallos.append("el servidor ha rebut el paquet i la sol·licitud no té el codi")
            except Exception as e:  # noqa: BLE001
                fallos.append("no es pot llegir la sol·licitud enviada: %s" % e)
        return fallos

    def cerrar(self):
        if self.servidor:
            matar_grupo(self.servidor)


def main():
    global ORACULOS
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--app", required=True)
    ap.add_argument("--plugins", required=True)
    ap.add_argument("--fixture", required=True)
    ap.add_argument("--servidor", required=True, help="the stand-in agency server (build/tools/agency_server/agency_server)")
    # The pass phrase of the data files, in hexadecimal, from the
    # environment so that it shows in no process list, or read from the
    # build's CMake cache so that it shows in no test log either.
    ap.add_argument("--frase-hex", default=os.environ.get("ZOVAN_KILL_FRASE_HEX", ""))
    ap.add_argument("--cache", default=None, help="the build's CMakeCache.txt, to read the pass phrase from")
    ap.add_argument("--oracles", required=True)
    ap.add_argument("--rondas", type=int, default=40)
    ap.add_argument("--semilla", type=int, default=None)
    ap.add_argument("--nomes", type=int, default=None, help="only this round (with the same --semilla)")
    ap.add_argument("--ops", default=None, help="operations, comma-separated: %s (random mode: the first %d by "
                    "default; --enumerar: all)" % (", ".join(CATALOGO), len(OPERACIONES)))
    ap.add_argument("--enumerar", action="store_true", help="kill at every file-changing call of each operation")
    ap.add_argument("--puntos", default=None, help="the kill-point library (libzovan_killsyscall.so)")
    ap.add_argument("--crides", default=None, metavar="REGEX",
                    help="--enumerar: only the kill points whose call, as the uncut run's trace names it "
                         "(\"N call path\"), matches REGEX")
    ap.add_argument("--paralel", type=int, default=1, help="--enumerar: rounds run at once (server operations: one)")
    ap.add_argument("--sense-intercanvi", default=None, metavar="LIB",
                    help="every run on a file system without renameat2's flags: this preload library "
                         "(libzovan_sinintercambio.so) fails them with EINVAL")
    ap.add_argument("--usuari", default=None, help="run the program as this user (setpriv), on folders it owns")
    ap.add_argument("--conservar", action="store_true", help="keep the folders of failed rounds")
    ap.add_argument("--detalle", action="store_true")
    ap.add_argument("--tolera", action="append", default=[], metavar="REGEX",
                    help="report failures matching REGEX as known and pending, without failing")
    a = ap.parse_args()
    if not a.frase_hex and a.cache:
        with open(a.cache, encoding="utf-8") as cache:
            for linea in cache:
                m = re.match(r"ZOVAN_FRASE_CLAVE:[A-Z]*=(.*)$", linea.rstrip("\n"))
                if m:
                    a.frase_hex = m.group(1).encode("ascii").hex()
    if not a.frase_hex:
        ap.error("ZOVAN_KILL_FRASE_HEX is not set and no --cache gives the pass phrase")
    for campo in ("app", "plugins", "fixture", "oracles"):
        setattr(a, campo, os.path.abspath(getattr(a, campo)))
    ORACULOS = a.oracles
    # The PDFs kept are checked with qpdf: named at once when it is missing.
    oraculo.usar("qpdf")
    if a.enumerar and not a.puntos:
        ap.error("--enumerar needs --puntos")
    if a.puntos:
        a.puntos = os.path.abspath(a.puntos)
    if a.sense_intercanvi:
        a.sense_intercanvi = os.path.abspath(a.sense_intercanvi)
    ops = [o for o in (a.ops or ",".join(CATALOGO if a.enumerar else OPERACIONES)).split(",") if o]
    for o in ops:
        if o not in CATALOGO:
            ap.error("unknown operation %s" % o)
    if any(CATALOGO[o].base == "compartida" for o in ops) and os.geteuid() != 0:
        print("killtest: les rondes amb una carpeta compartida han de donar entrades a un altre usuari (cal root)")
        return 77
    # Ended by a signal: through the same clean-up as any other way out.
    def senyal(num, _):
        raise SystemExit(128 + num)
    for num in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(num, senyal)
    atexit.register(matar_todos)
    h = Harness(a)
    h.con_cerrojo = 0
    fallidas = None
    try:
        h.preparar()
        for op in ops:
            h.referencia(op)
        fallidas = enumerado(h, a, ops) if a.enumerar else aleatorio(h, a, ops)
    except Fallo as e:
        print("killtest: la preparació ha fallat: %s" % e)
        return 2
    finally:
        # Every program and tool still running, the server included, and the
        # temporary folder unless a failure is to be kept.
        h.cerrar()
        matar_todos()
        if not (a.conservar and fallidas != []):
            shutil.rmtree(h.tmp, ignore_errors=True)
    print("bloqueig pres de nou en %d rondes" % h.con_cerrojo)
    if h.con_cerrojo == 0:
        print("nota: cap programa mort no havia deixat fitxer de bloqueig a la carpeta del programa")
    if fallidas:
        print("killtest: FALLA (%s)" % fallidas)
        return 1
    print("killtest: correcte")
    return 0


def separar(fallos, toleradas):
    """The failures, and those matching a --tolera pattern."""
    conocidos = [f for f in fallos if any(t.search(f) for t in toleradas)]
    return [f for f in fallos if f not in conocidos], conocidos


def informar(titulo, fallos, conocidos, registro, d, a):
    """Prints a round's failures; keeps or removes its folder."""
    if conocidos and a.detalle:
        print("%s, fallades conegudes pendents:" % titulo)
        for f in conocidos:
            print("    " + f)
    if fallos:
        print("FALLADA %s:" % titulo, flush=True)
        for f in fallos:
            print("    " + f)
        if a.detalle:
            print("    programa: %s" % registro)
        if d and a.conservar:
            print("    carpeta: %s" % d)
    if d and not (fallos and a.conservar):
        shutil.rmtree(d, ignore_errors=True)


def aleatorio(h, a, ops):
    """The quick mode: rounds in turn over the operations, each killed at a
    random moment drawn from the seed."""
    semilla = a.semilla if a.semilla is not None else random.SystemRandom().randrange(1, 10**9)
    print("killtest: %d rondes, llavor %d" % (a.rondas, semilla), flush=True)
    resumen = {op: [0, 0, 0, 0] for op in ops}
    toleradas = [re.compile(t) for t in a.tolera]
    fallidas = []
    rondas = [a.nomes] if a.nomes is not None else range(a.rondas)
    for r in rondas:
        op = ops[r % len(ops)]
        try:
            fallos, durante, registro, d = h.ronda(r, op, semilla=semilla * 100003 + r)
        except Fallo as e:
            fallos, durante, registro, d = ["ronda: %s" % e], False, [], None
        fallos, conocidos = separar(fallos, toleradas)
        resumen[op][0] += 1
        resumen[op][1] += 1 if durante else 0
        resumen[op][2] += len(fallos)
        resumen[op][3] += len(conocidos)
        if fallos:
            fallidas.append(r)
        informar("ronda %d (%s), reproduïble amb --semilla %d --nomes %d" % (r, op, semilla, r),
                 fallos, conocidos, registro, d, a)
    for op in ops:
        n, k, f, t = resumen[op]
        print("%-13s rondes %3d  morts durant l'operació %3d  fallades d'invariants %3d%s"
              % (op, n, k, f, "  (conegudes pendents %d)" % t if t else ""))
    return ["llavor %d, rondes %s" % (semilla, fallidas)] if fallidas else []


def enumerado(h, a, ops):
    """The enumerated mode: for each operation, a kill at each of its
    file-changing calls in turn."""
    toleradas = [re.compile(t) for t in a.tolera]
    fallidas = []
    resumen = {}

    def punto(op, n):
        try:
            fallos, durante, registro, d = h.ronda("p%d" % n, op, punto=n)
        except Fallo as e:
            fallos, durante, registro, d = ["ronda: %s" % e], False, [], None
        muerte = [l for l in leer_traza(os.path.join(d, "traza")) if l.endswith(" MORT")] if d else []
        return fallos, durante, registro, d, (muerte[0][:-5] if muerte else "%d (no arribat)" % n)

    for op in ops:
        total = h.referencias[op]["puntos"]
        puntos = [a.nomes] if a.nomes is not None else range(1, total + 1)
        if a.crides and a.nomes is None:
            # Only the calls asked for, as the uncut run made them.
            crides = re.compile(a.crides)
            puntos = [n for n, l in enumerate(h.referencias[op]["traza"], 1) if crides.search(l)]
            if not puntos:
                raise Fallo("%s: cap crida no coincideix amb --crides" % op)
        presos = superados = conocidas = 0
        hilos = 1 if CATALOGO[op].servidor else max(1, a.paralel)
        ex = concurrent.futures.ThreadPoolExecutor(hilos)
        try:
            for n, (fallos, durante, registro, d, llamada) in zip(puntos, ex.map(lambda n: punto(op, n), puntos)):
                fallos, conocidos = separar(fallos, toleradas)
                presos += 1 if durante else 0
                superados += 1 if durante and not fallos else 0
                conocidas += 1 if conocidos else 0
                if fallos:
                    fallidas.append("%s #%d" % (op, n))
                informar("%s, punt %s, reproduïble amb --enumerar --ops %s --nomes %d" % (op, llamada, op, n),
                         fallos, conocidos, registro, d, a)
        finally:
            # On the way out by an error or a signal, the points not yet
            # started are dropped (the running ones end with their programs).
            ex.shutdown(wait=False, cancel_futures=True)
        resumen[op] = (total, presos, superados, conocidas)
        print("%-16s punts %4d  presos %4d  superats %4d%s" % (op, len(puntos), presos, superados,
              "  (amb fallades conegudes %d)" % conocidas if conocidas else ""), flush=True)
    print("total: punts %d, presos %d, superats %d" % tuple(sum(r[i] for r in resumen.values()) for i in range(3)))
    return fallidas


if __name__ == "__main__":
    sys.exit(main())
