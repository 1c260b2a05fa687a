#pragma once

#include <QString>
#include <QStringList>

namespace Tenuro::Host {

// What `tenuro [FILE] [--help] [--version]` asks for.
struct CommandLine
{
    enum class Action { Run, Help, Version, Fault };

    Action action = Action::Run;
    QString file;   // Run: the scheme to open after the restore, absolute; empty for none
    QString output; // Help, Version: the text for standard output; Fault: for standard error
};

// `arguments` starts with the program's name; a relative FILE is taken from `workingDir`.
// Help and version win over any fault, so they can be answered before the window system (and
// its own options such as -platform) is known.
CommandLine parseCommandLine(const QStringList &arguments, const QString &workingDir);

} // namespace Tenuro::Host
