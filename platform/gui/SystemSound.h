#pragma once
// Short notification sounds: the desktop's beep, or a sound file played in the background.

#include <QString>

class SystemSound {
public:
    // The desktop's alert sound (MessageBeep); kind is the message-box icon flag, unused here
    // because the desktop has one alert sound.
    static void beep(int kind = 0);
    // Plays a sound file asynchronously when the file exists and a player is installed.
    static void playFile(const QString& fileName);
    // Plays the program's sound resource ":/sounds/<name>.wav" asynchronously when it exists.
    static void playResource(const QString& name);
};
