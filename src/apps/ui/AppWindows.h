#pragma once

// The application windows the functions window opens, each modal.

void UkazDochadzkaKonfiguracia();             // attendance report
void UkazInventuraKlucov();                   // key inventory
void UkazObjednavanieObedov();                // lunch orders
void UkazVyhodnotenieDlhodobehoHlasovania();  // long-term voting evaluation
void UkazHlasovaciSystem();                   // live voting
void UkazOsobnaKontrolaStart();               // start of the personal check
void UkazKontrolaObchodzky();                 // patrol check
