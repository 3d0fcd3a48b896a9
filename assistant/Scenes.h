#pragma once

// Screenshot scenes of the assistant: the opening screen, three steps of a running
// presentation and the finished screen.
void registerAssistantScenes();
