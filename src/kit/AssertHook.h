#pragma once
// The assertion hook: how misuse of the platform is reported.
//
// `reportAssertion` hands a failed condition (its text, a message, the source
// and line) to the installed handler and returns the handler's answer: go on,
// or stop the process. While the handler runs, the mouse is set free (input
// grab off, cursor shown) and restored afterwards, so a handler that asks the
// player something can be answered. Each call site owns a silence switch; a
// handler may set it, and a silenced site reports nothing more and goes on.
//
// The default handler writes one console line per site and silences the site
// after it: a game without a dialog box cannot ask, and the same misuse in a
// loop would otherwise flood the console. It answers "go on".

enum class AssertAnswer { Continue, Stop };

struct AssertFailure {
    const char* condition;
    const char* message;
    const char* source;
    int line;
};

using AssertHandler = AssertAnswer (*)(const AssertFailure& failure, bool& silenceSite);

AssertAnswer reportAssertion(const AssertFailure& failure, bool& siteSilenced);

// Installs a handler (nullptr: the default console handler). Returns the previous one.
AssertHandler setAssertHandler(AssertHandler handler);

AssertAnswer consoleAssertHandler(const AssertFailure& failure, bool& silenceSite);
