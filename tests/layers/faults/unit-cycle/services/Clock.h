#pragma once
void tick();
