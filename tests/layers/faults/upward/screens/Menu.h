#pragma once
class Menu {};
