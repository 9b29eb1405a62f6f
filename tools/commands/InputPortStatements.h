#pragma once
// The input-script statements that drive the game's ports: "select <port>" (SelectPort), "fake <port>
// <port>" (the split-screen fake ports, 0-based, -1 unset) and "force <port> <steering -1..1> <rumble
// 0..1>" (what the race writes into the port's steeringForce and rumbleLevel).
void RegisterInputPortStatements();
