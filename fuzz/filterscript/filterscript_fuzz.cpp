// Fuzzes the filter-script compiler and interpreter with random scripts and inputs: no
// crash, no hang, and the compiled program agrees with the literal text-search reading.
// Input: script text, a NUL byte, then input lines.
#include "referencefilter.h"
#include "tools/filterscript.h"
#include "tools/messages.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace keldo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView all(data, qsizetype(size));
    const qsizetype nul = all.indexOf('\0');
    const QByteArrayView scriptBytes = nul < 0 ? all : all.first(nul);
    const QByteArrayView inputBytes = nul < 0 ? QByteArrayView() : all.sliced(nul + 1);

    QStringList script;
    for (const QString &l : DecodeToolLine(scriptBytes).split(u'\n'))
        script << l;
    QStringList inputs = DecodeToolLine(inputBytes).split(u'\n');
    while (inputs.size() > 8)
        inputs.removeLast();

    const TFilterScript compiled = TFilterScript::Compile(script);
    const bool comparable = compiled.CompileError().isEmpty();
    for (const QString &in : inputs) {
        const TFilterLineResult a = compiled.Run(in);
        if (!comparable)
            continue;
        const TFilterLineResult b = test::ReferenceFilterLine(in, script);
        if (a.error != b.error || a.output != b.output) {
            fprintf(stderr, "compiled: [%s] [%s]\nliteral:  [%s] [%s]\n", qPrintable(a.output),
                qPrintable(a.error), qPrintable(b.output), qPrintable(b.error));
            abort();
        }
    }
    return 0;
}
