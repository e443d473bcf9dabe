package com.meridel.office.kxengine;

import java.nio.ByteBuffer;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;

/** Code-page conversion that the engine may ask of the host. */
public class KxCodeConversion {
    public String DecodeToUnicode(int codePage, ByteBuffer bytes) {
        byte[] copy = new byte[bytes.remaining()];
        bytes.duplicate().get(copy);
        return new String(copy, charsetOf(codePage));
    }

    public void EncodeToAscii(int codePage, String text, byte[] out) {
        byte[] encoded = text.getBytes(charsetOf(codePage));
        System.arraycopy(encoded, 0, out, 0, Math.min(encoded.length, out.length));
    }

    private static Charset charsetOf(int codePage) {
        try {
            return codePage == 0 ? StandardCharsets.UTF_8 : Charset.forName("windows-" + codePage);
        } catch (IllegalArgumentException unknown) {
            return StandardCharsets.ISO_8859_1;
        }
    }
}
