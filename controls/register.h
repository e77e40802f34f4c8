// Makes the status controls (arrows, marquee bar) known to the layout loader by class name.
#pragma once

void RegisterStatusControls();
