#pragma once

#include <juce_core/juce_core.h>

#include <clocale>
#include <cstdlib>
#include <string>

// A host may set a locale whose decimal point is a comma; the texts on screen must keep their
// point. Test machines have no such locale installed, so one is built from the system's locale
// sources (the `locales` package) into a folder of this process, once.
class ScopedCommaLocale
{
public:
    ScopedCommaLocale() : previous (std::setlocale (LC_NUMERIC, nullptr))
    {
        if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr && buildOnce())
            std::setlocale (LC_NUMERIC, "de_DE.UTF-8");
    }

    ~ScopedCommaLocale() { std::setlocale (LC_NUMERIC, previous.c_str()); }

    bool active() const { return std::localeconv()->decimal_point[0] == ','; }

private:
    static bool buildOnce()
    {
        static const bool built = []
        {
            const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("morvane-locale-" + juce::String (juce::Random::getSystemRandom().nextInt64()));
            folder.createDirectory();
            const auto target = folder.getChildFile ("de_DE.UTF-8");
            const auto command = "localedef -i de_DE -f UTF-8 '" + target.getFullPathName().toStdString() + "' >/dev/null 2>&1";

            // localedef reports warnings through its exit status too; the folder tells.
            [[maybe_unused]] const int status = std::system (command.c_str());

            if (! target.isDirectory())
                return false;

            setenv ("LOCPATH", folder.getFullPathName().toRawUTF8(), 1);
            return true;
        }();

        return built;
    }

    std::string previous;
};
