; LEDs on port B count up about four times a second with a 20 MHz crystal (HS). The 16F716
; has no EEPROM; its IDs hold 7, 1, 6 and 0.
; Build: gpasm -p16f716 blink16f716.asm
        #include <p16f716.inc>
        errorlevel -302         ; bank bits are set by hand
        __config _CP_OFF & _BODENV_40 & _BOREN_ON & _PWRTE_ON & _WDTE_OFF & _FOSC_HS
        __idlocs 0x7160

        cblock  0x20
          count1
          count2
          count3
        endc

        org     0x000
        clrf    PCLATH
        goto    start

        org     0x005
start   bsf     STATUS, RP0
        clrf    TRISB           ; port B outputs
        bcf     STATUS, RP0
        clrf    PORTB
loop    incf    PORTB, f
        call    wait250
        goto    loop

; about 250 ms at 0.2 us per instruction
wait250 movlw   d'7'
        movwf   count3
w3      movlw   d'233'
        movwf   count2
w2      clrf    count1
w1      decfsz  count1, f
        goto    w1
        decfsz  count2, f
        goto    w2
        decfsz  count3, f
        goto    w3
        return

        end
