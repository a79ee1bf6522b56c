#!/usr/bin/env python3
"""Independent implementation of the enciphered container, on the
python3-cryptography package.

Container: 8 salt bytes, 16 IV bytes, ciphertext as long as the plaintext.
Key = SHA-256(salt + pass phrase). Whole blocks in AES-256-CBC; a final
partial block of r bytes is xored with the first r bytes of
AES(key, last ciphertext block) (the IV when there is no whole block).

  contenedor.py cifrar PHRASE_HEX [SALT_HEX IV_HEX]   stdin plaintext -> stdout container
  contenedor.py descifrar PHRASE_HEX                  stdin container -> stdout plaintext
Without SALT_HEX and IV_HEX the salt and IV are random.
"""
import hashlib
import os
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes


def process(key, iv, data, encipher):
    # The block cipher alone (ECB, one block per call); the chaining is done
    # here, apart from any library CBC mode.
    enc = Cipher(algorithms.AES(key), modes.ECB()).encryptor()
    dec = Cipher(algorithms.AES(key), modes.ECB()).decryptor()
    whole = len(data) - len(data) % 16
    out = bytearray()
    chain = iv
    for i in range(0, whole, 16):
        block = data[i:i + 16]
        if encipher:
            c = enc.update(bytes(a ^ b for a, b in zip(block, chain)))
            out += c
            chain = c
        else:
            p = dec.update(block)
            out += bytes(a ^ b for a, b in zip(p, chain))
            chain = block
    tail = data[whole:]
    if tail:
        stream = enc.update(chain)
        out += bytes(a ^ b for a, b in zip(tail, stream))
    return bytes(out)


def main():
    mode = sys.argv[1]
    phrase = bytes.fromhex(sys.argv[2])
    data = sys.stdin.buffer.read()
    if mode == "cifrar":
        if len(sys.argv) > 3:
            salt, iv = bytes.fromhex(sys.argv[3]), bytes.fromhex(sys.argv[4])
        else:
            salt, iv = os.urandom(8), os.urandom(16)
        key = hashlib.sha256(salt + phrase).digest()
        sys.stdout.buffer.write(salt + iv + process(key, iv, data, True))
    elif mode == "descifrar":
        if len(data) < 24:
            sys.exit("short container")
        salt, iv = data[:8], data[8:24]
        key = hashlib.sha256(salt + phrase).digest()
        sys.stdout.buffer.write(process(key, iv, data[24:], False))
    else:
        sys.exit("unknown mode")


if __name__ == "__main__":
    main()
